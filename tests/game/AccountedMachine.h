#pragma once
// The machine with its recording view (support/MachineRig.h), played as its rules tests play it,
// with the account of MoneyAccount.h kept beside it. Every game that starts enters the account
// with its stake; every game whose reels stop is scored there from where the reels land (each
// start stop the view was asked to spin from, plus that reel's length), with the pure scoring
// functions; every card of a gamble is settled there from the face and the choice. Check() then
// holds the meters, the credits, the pending win and the gambled amount against the account.
//
// Everything that moves money goes through this class, so that the account sees it; the state is
// set directly only where the account cannot follow (and those tests say so).

#include "MoneyAccount.h"
#include "support/MachineRig.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace velmora::test {

inline void PrintTo(const MeterReading& m, std::ostream* os)
{
    *os << "in " << m.in << ", out " << m.out << ", played " << m.played << ", won " << m.won;
}

class AccountedMachine {
public:
    explicit AccountedMachine(std::uint64_t seed = 1, int freeGamesAwarded = kFreeGamesAwarded)
        : rig(seed, { .freeGamesAwarded = freeGamesAwarded })
        , account(ReadMeters(rig.store), freeGamesAwarded)
        , m_seed(seed)
    {
    }

    Machine& M() { return rig.machine; }
    GameState& S() { return MachineStateAccess::State(rig.machine); }
    RecordingView& View() { return rig.view; }
    GameType Type() { return S().gameType; }
    MeterReading Meters() { return ReadMeters(rig.store); }
    std::int64_t GamesPlayed() const { return rig.GamesPlayed(); }
    std::int64_t Gambled() const { return m_gambled; }

    // ---- The operator, as the menu does it ------------------------------------------------
    void AddCredits(std::int64_t amount) { rig.machine.AddCredits(amount); }
    std::int64_t TakeOut() { return rig.machine.PayOut(); }
    // The menu pays the player's money out before it switches to the Percent type.
    void SwitchType(GameType type)
    {
        if (type == S().gameType)
            return;
        if (type == GameType::Percent && (S().credits != 0 || S().pendingWin != 0))
            rig.machine.PayOut();
        if (rig.machine.SetGameType(type))
            account.TypeSwitched();
    }

    // ---- The player -------------------------------------------------------------------------
    // A bet button; whether a game started.
    bool Bet(int betPerLine)
    {
        rig.machine.PlayAtBet(betPerLine);
        return NoteStart();
    }
    bool Lines(int linesPlayed) { return rig.machine.ChooseLines(linesPlayed); }
    bool PlayGame()
    {
        rig.machine.PlayGame();
        return NoteStart();
    }
    bool ToggleAutoplay()
    {
        rig.machine.ToggleAutoplay();
        return NoteStart();
    }
    // The 50 ms poll; whether it started a game.
    bool Poll()
    {
        rig.machine.Poll();
        return NoteStart();
    }

    // ---- The view's side: reels and timers ---------------------------------------------------
    bool Spinning() const { return rig.view.reelsSpinning; }
    // Where the reels of the game in progress land: each start stop plus that reel's length.
    std::array<int, kReelCount> LandingStops() const
    {
        std::array<int, kReelCount> stops {};
        for (std::size_t reel = 0; reel < stops.size(); ++reel)
            stops[reel] = WrapStop(rig.view.startStops[reel] + kSymbolsToAnimate[reel]);
        return stops;
    }
    void StopReels()
    {
        if (!rig.view.reelsSpinning)
            return;
        account.GameStopped(LandingStops(), rig.view.rowOrder, S().linesPlayed, S().betPerLine);
        rig.StopReels();
    }
    // Fires the timer if it runs; whether it ran.
    bool Fire(MachineTimer timer)
    {
        const bool ran = rig.Fire(timer);
        NoteStart();
        return ran;
    }
    // Stops the reels and runs the end-of-game step; the win (if any) starts counting up.
    void EndGame()
    {
        StopReels();
        Fire(MachineTimer::EndOfGame);
    }
    // Counts a running count-up to its end and lets its timer stop; how many ticks it took.
    int CountUp()
    {
        int ticks = 0;
        while (ticks < 10'000 && Fire(MachineTimer::CountUp))
            ++ticks;
        return ticks;
    }
    void FinishGame()
    {
        EndGame();
        CountUp();
    }
    // One whole game at `betPerLine`, counted up; whether it started.
    bool PlayWholeGame(int betPerLine = 1)
    {
        const bool started = Bet(betPerLine);
        FinishGame();
        return started;
    }
    bool Settled() const { return rig.Settled(); }

    // ---- The double-up --------------------------------------------------------------------
    // The double-up button: the offered win goes into the gamble.
    std::optional<std::int64_t> Gamble()
    {
        const std::optional<velmora::Gamble> gamble = rig.machine.StartGamble();
        if (!gamble)
            return std::nullopt;
        m_gambled = gamble->Amount();
        return m_gambled;
    }
    // A guess in the open gamble: the machine draws the card; the account settles it apart, from
    // the face drawn and the choice, and keeps what it makes of the amount (Gambled()).
    std::optional<CardOutcome> Card(CardChoice choice)
    {
        const bool onSuit = choice.kind == CardChoice::Kind::Suit;
        const std::optional<CardOutcome> outcome
            = rig.machine.GambleOn(onSuit ? GambleChoice::Suit(choice.value) : GambleChoice::Colour(choice.value));
        if (outcome)
            m_gambled = account.CardDrawn(Type(), m_gambled, choice, outcome->card.suit);
        return outcome;
    }
    // A choice of `kind` that the next card makes right or wrong as asked; a wrong suit is of the
    // right colour.
    CardChoice ChoiceFor(CardChoice::Kind kind, bool right) const
    {
        const int suit = rig.NextCardSuit();
        if (kind == CardChoice::Kind::Suit)
            return { kind, right ? suit : suit ^ 1 };
        return { kind, right ? ColourOf(suit) : 1 - ColourOf(suit) };
    }
    // The win is taken: the gamble ends with what it holds (0 after a lost card).
    std::optional<std::int64_t> EndGamble()
    {
        m_gambled = 0;
        return rig.machine.TakeWin();
    }

    // What is wrong with the meters and the money held, held against the account; not between a
    // game's stop and its end-of-game step (its win is the account's from the stop, the machine's
    // from the end of game).
    std::string Check()
    {
        if (S().phase == GamePhase::EndOfGame)
            return "checked between the reels' stop and the end of game";
        MoneyShown shown;
        if (Type() == GameType::Credits) {
            shown.credits = S().credits;
            if (rig.machine.WinBeingGambled())
                shown.gambled = rig.machine.OpenGamble() ? rig.machine.OpenGamble()->Amount() : -1;
            else
                shown.pending = S().pendingWin;
        }
        return account.Check(Meters(), Type(), shown);
    }

    std::uint64_t Seed() const { return m_seed; }

    MachineRig rig;
    MoneyAccount account;

private:
    bool NoteStart()
    {
        if (rig.view.spins == m_spinsSeen)
            return false;
        m_spinsSeen = rig.view.spins;
        account.GameStarted(Type(), S().Stake());
        return true;
    }

    std::uint64_t m_seed;
    int m_spinsSeen = 0;
    std::int64_t m_gambled = 0;
};

} // namespace velmora::test

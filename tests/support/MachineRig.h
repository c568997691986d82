#pragma once
// The machine without a window: a view that records what the machine asks of it, and a rig that
// owns a machine on a settings store in a scratch folder, plays whole games by stopping the reels
// at once and firing the timers the machine asked for, in the order their times would come.

#include "game/Machine.h"
#include "game/MachineView.h"
#include "game/PersistentSettings.h"
#include "platform/SeededRandom.h"
#include "platform/SettingsStore.h"
#include "support/FixedWallClock.h"
#include "support/MachineStateAccess.h"
#include "support/StoredMeters.h"
#include "support/TempFolder.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora::test {

class RecordingView : public MachineView {
public:
    void FiguresChanged() override { ++figuresChanged; }
    void GameTypeChanged(GameType type) override { gameTypes.push_back(type); }
    void ShowDoubleUpOffer(bool offered) override
    {
        offerShown = offered;
        if (!offered)
            ++offerWithdrawals;
    }
    void ShowWinFigure(bool shown) override { winFigureShown = shown; }
    void ShowAutoplay(bool on) override { autoplayShown = on; }
    void ShowGameRunning(bool running) override { gameRunningShown = running; }
    void StartReels(const std::array<int, kReelCount>& stops, int order) override
    {
        reelsSpinning = true;
        startStops = stops;
        rowOrder = order;
        ++spins;
    }
    void ShowStoppedReels(const std::array<int, kReelCount>& stops, int order) override
    {
        stoppedReels = stops;
        rowOrder = order;
    }
    void ClearWinLines() override { winLinesShown = false; }
    void ShowWinLines(const SpinScore&, int) override { winLinesShown = true; }
    void PlaySound(std::string_view fileName) override { sounds.emplace_back(fileName); }
    void OpenMenu() override { ++menuOpenings; }
    void SetTimer(MachineTimer timer, bool running) override { timers[std::size_t(timer)] = running; }
    void ShowFreeGames(FreeGamesScreen screen) override { freeGamesScreens.push_back(screen); }
    void FreeGamesInfoChanged() override { ++freeGamesInfoChanges; }
    void MoneyNotSaved(const std::string& why) override { moneyNotSaved.push_back(why); }

    bool TimerRunning(MachineTimer timer) const { return timers[std::size_t(timer)]; }

    int figuresChanged = 0;
    std::vector<GameType> gameTypes;
    bool offerShown = false;
    int offerWithdrawals = 0;
    bool winFigureShown = true;
    bool autoplayShown = false;
    bool gameRunningShown = false;
    bool reelsSpinning = false;
    std::array<int, kReelCount> startStops {};
    std::optional<std::array<int, kReelCount>> stoppedReels; // shown by a start that completed a game
    int rowOrder = 0;
    int spins = 0;
    bool winLinesShown = false;
    std::vector<std::string> sounds;
    int menuOpenings = 0;
    std::array<bool, 3> timers {};
    std::vector<FreeGamesScreen> freeGamesScreens;
    int freeGamesInfoChanges = 0;
    std::vector<std::string> moneyNotSaved; // what the machine said each time
};

// The first game a machine made with `seed` plays: the five start stops and the row order it
// draws, where the reels stop (each start plus its length) and what the window scores.
struct DrawnGame {
    std::array<int, kReelCount> stopStops {};
    int rowOrder = 0;
    SpinScore score;
};

// `drawsBefore` skips draws made before the game (the main window's reels draw one each when first
// painted).
inline DrawnGame FirstGameOfSeed(std::uint64_t seed, int drawsBefore = 0)
{
    SeededRandom random(seed);
    for (int i = 0; i < drawsBefore; ++i)
        random.NextBits();
    DrawnGame game;
    for (int reel = 0; reel < kReelCount; ++reel) {
        const int start = random.Choose(kStopsPerReel);
        game.stopStops[std::size_t(reel)] = WrapStop(start + kSymbolsToAnimate[std::size_t(reel)]);
    }
    game.rowOrder = random.Choose(kRowOrderCount);
    game.score = ScoreWindow(WindowFromStops(game.stopStops, game.rowOrder));
    return game;
}

// The first seed from `from` on whose first game satisfies `want`; 0 when none in a million.
inline std::uint64_t SeedWhoseFirstGame(
    const std::function<bool(const DrawnGame&)>& want, int drawsBefore = 0, std::uint64_t from = 1)
{
    for (std::uint64_t seed = from; seed < from + 1'000'000; ++seed) {
        if (want(FirstGameOfSeed(seed, drawsBefore)))
            return seed;
    }
    return 0;
}

struct MachineRig {
    explicit MachineRig(std::uint64_t seed = 1, MachineOptions options = {})
        : store(folder.Path() / "config")
        , random(seed)
        , machine(store, random, clock, view, options)
    {
    }

    GameState& S() { return MachineStateAccess::State(machine); }

    // The reels of the game in progress stop at once.
    void StopReels()
    {
        if (!view.reelsSpinning)
            return;
        view.reelsSpinning = false;
        machine.ReelsStopped();
    }

    // Fires the timer if it runs; whether it ran.
    bool Fire(MachineTimer timer)
    {
        if (!view.TimerRunning(timer))
            return false;
        machine.TimerDue(timer);
        return true;
    }

    // Stops the reels, runs the end of game and counts the win up to its last tick, firing no
    // free-games timer and polling nothing (autoplay and the series wait for Poll).
    void FinishGame()
    {
        StopReels();
        Fire(MachineTimer::EndOfGame);
        for (int tick = 0; tick < 1000 && Fire(MachineTimer::CountUp); ++tick) { }
    }

    bool Settled() const
    {
        return machine.Phase() == GamePhase::Idle && machine.State().countUpRemaining == 0 && !view.reelsSpinning
            && !view.TimerRunning(MachineTimer::EndOfGame) && !view.TimerRunning(MachineTimer::CountUp);
    }

    // The suit of the next card the machine will draw, read ahead from a copy of its generator.
    int NextCardSuit() const
    {
        SeededRandom copy = random;
        return DrawCardSuit(copy);
    }
    // A guess on the colour that the next card makes right or wrong.
    GambleChoice ColourGuess(bool right) const
    {
        const int colour = ColourOf(NextCardSuit());
        return GambleChoice::Colour(right ? colour : 1 - colour);
    }

    // Adds credits as the operator menu does.
    void AddCredits(std::int64_t amount) { machine.AddCredits(amount); }

    // Plays one whole game at `betPerLine` and counts its win up; whether a game started.
    bool PlayWholeGame(int betPerLine = 1)
    {
        const int spinsBefore = view.spins;
        machine.PlayAtBet(betPerLine);
        const bool started = view.spins == spinsBefore + 1;
        FinishGame();
        return started;
    }

    std::int64_t Meter(const char* key) { return ReadMeter(store, key); }
    std::int64_t GamesPlayed() const { return ReadGamesPlayed(store); }

    TempFolder folder;
    SettingsStore store;
    SeededRandom random;
    FixedWallClock clock;
    RecordingView view;
    Machine machine;
};

// A machine started afresh on the rig's settings, as the next run of the program.
struct NextRun {
    explicit NextRun(MachineRig& rig, std::uint64_t seed = 99)
        : random(seed)
        , machine(rig.store, random, rig.clock, view)
    {
        machine.Resume();
    }
    RecordingView view;
    SeededRandom random;
    Machine machine;
};

} // namespace velmora::test

#pragma once
// An account of the player's money kept apart from the game: what each game staked and won,
// scored from the stops it drew with the pure scoring functions, and what each card of a gamble
// made of the amount gambled. The tests hold the game's meters and the money it shows against
// this account, not only against each other: a fault that pays a win twice, or turns a Percent
// win into credits, keeps the meters' own identity (the meters record the made-up credits as
// won) but not this account.
//
// What the account expects, checked whenever no game is between its start and its end-of-game
// step:
// - CredPlayed grew by the stakes of the paid Credits games, and by nothing else;
// - credits + pending win + amount in an open gamble = CredIn + earned - CredOut - staked;
// - CredWon grew by what was earned less what is still pending or being gambled: every banked
//   win and gamble result that really happened, no more;
// - in the Percent type no meter moves and the player holds no credit.

#include "game/CreditMeters.h"
#include "game/GameType.h"
#include "paytable/PayMath.h"
#include "platform/SettingsStore.h"
#include "support/StoredMeters.h"

#include <array>
#include <cstdint>
#include <sstream>
#include <string>

namespace velmora::test {

// The four credit meters, read at one moment.
struct MeterReading {
    std::int64_t in = 0;
    std::int64_t out = 0;
    std::int64_t played = 0;
    std::int64_t won = 0;
    bool operator==(const MeterReading&) const = default;
    // Credits the meters say the player should hold, counted from `since`.
    std::int64_t CreditsSince(const MeterReading& since) const
    {
        return (in - since.in) + (won - since.won) - (played - since.played) - (out - since.out);
    }
};

inline MeterReading ReadMeters(const SettingsStore& store)
{
    return { ReadMeter(store, CreditMeters::kCredIn), ReadMeter(store, CreditMeters::kCredOut),
        ReadMeter(store, CreditMeters::kCredPlayed), ReadMeter(store, CreditMeters::kCredWon) };
}

// The money the game shows: the player's credits, the pending win and the amount in an open
// gamble (0 when none is open; the pending win then is 0, the gambled amount having left it).
// In the Percent type the player holds nothing: all three are 0.
struct MoneyShown {
    std::int64_t credits = 0;
    std::int64_t pending = 0;
    std::int64_t gambled = 0;
};

// A bet on the colour or on the suit of a card; suits 0 and 1 are black, 2 and 3 red.
struct CardChoice {
    enum class Kind { Colour, Suit } kind = Kind::Colour;
    int value = 0; // colour 0 black, 1 red; or the suit code
};

class MoneyAccount {
public:
    // `freeGamesAwarded`: how many free games three or more scatters award in this session.
    MoneyAccount(const MeterReading& start, int freeGamesAwarded) : m_start(start), m_freeGamesAwarded(freeGamesAwarded)
    {
    }

    // The credits a spin that stopped on `stops` (each reel's current stop) pays, scored with
    // the pure functions the analysis tool uses.
    static std::int64_t SpinWin(const std::array<int, kReelCount>& stops, int rowOrder, int lines, int betPerLine)
    {
        return SpinCredits(ScoreWindow(WindowFromStops(stops, rowOrder)), lines, betPerLine);
    }

    // A game has started; its stake is taken unless it is a free game of a running series.
    void GameStarted(GameType type, std::int64_t stake)
    {
        ++m_games;
        m_gameType = type;
        m_freeGame = m_freeGamesLeft > 0;
        if (m_freeGame) {
            --m_freeGamesLeft;
        } else {
            m_seriesArmed = false;
            if (type == GameType::Credits)
                m_staked += stake;
        }
    }

    // The game's reels stopped on `stops`; its win becomes the player's in the Credits type.
    void GameStopped(const std::array<int, kReelCount>& stops, int rowOrder, int lines, int betPerLine)
    {
        const WindowCells cells = WindowFromStops(stops, rowOrder);
        const std::int64_t win = SpinCredits(ScoreWindow(cells), lines, betPerLine);
        m_lastWin = win;
        if (m_gameType == GameType::Credits)
            m_earned += win;
        // Three or more scatters arm a series, unless one is running or just ended.
        if (!m_seriesArmed && !m_freeGame && CountScatters(cells) >= 3) {
            m_seriesArmed = true;
            m_freeGamesLeft = m_freeGamesAwarded;
        }
    }

    // The game type was switched: a series armed or running in the other type ends with it.
    void TypeSwitched()
    {
        m_freeGamesLeft = 0;
        m_seriesArmed = false;
    }

    // A card was drawn in a gamble of `amount` credits; returns what the amount becomes.
    std::int64_t CardDrawn(GameType type, std::int64_t amount, CardChoice choice, int suit)
    {
        ++m_cards;
        const bool colourRight = choice.kind == CardChoice::Kind::Colour && choice.value == (suit >= 2 ? 1 : 0);
        const bool suitRight = choice.kind == CardChoice::Kind::Suit && choice.value == suit;
        const std::int64_t after = colourRight ? amount * 2 : (suitRight ? amount * 4 : 0);
        if (type == GameType::Credits)
            m_earned += after - amount;
        return after;
    }

    // What is wrong with the meters and the money shown, or an empty text.
    std::string Check(const MeterReading& meters, GameType type, const MoneyShown& shown)
    {
        std::ostringstream problem;
        const std::int64_t in = meters.in - m_start.in;
        const std::int64_t out = meters.out - m_start.out;
        const std::int64_t played = meters.played - m_start.played;
        const std::int64_t won = meters.won - m_start.won;
        if (type == GameType::Percent) {
            if (!m_inPercent) {
                m_inPercent = true;
                m_metersInPercent = meters;
            } else if (!(meters == m_metersInPercent)) {
                problem << "a meter moved in the Percent type; ";
            }
        } else {
            m_inPercent = false;
        }
        if (played != m_staked)
            problem << "CredPlayed grew by " << played << " but the games staked " << m_staked << "; ";
        const std::int64_t held = shown.credits + shown.pending + shown.gambled;
        const std::int64_t owed = in + m_earned - out - m_staked;
        if (held != owed)
            problem << "the player holds " << held << " (credits " << shown.credits << ", pending " << shown.pending
                    << ", gambled " << shown.gambled << ") but in " << in << " + earned " << m_earned << " - out "
                    << out << " - staked " << m_staked << " = " << owed << "; ";
        const std::int64_t banked = m_earned - shown.pending - shown.gambled;
        if (won != banked)
            problem << "CredWon grew by " << won << " but the wins banked come to " << banked << "; ";
        return problem.str();
    }

    std::int64_t Earned() const { return m_earned; }
    std::int64_t Staked() const { return m_staked; }
    std::int64_t LastWin() const { return m_lastWin; }
    std::int64_t Games() const { return m_games; }
    std::int64_t Cards() const { return m_cards; }

private:
    MeterReading m_start;
    int m_freeGamesAwarded = 0;
    std::int64_t m_earned = 0;
    std::int64_t m_staked = 0;
    std::int64_t m_lastWin = 0;
    std::int64_t m_games = 0;
    std::int64_t m_cards = 0;
    GameType m_gameType = GameType::Credits;
    bool m_freeGame = false;
    bool m_seriesArmed = false;
    int m_freeGamesLeft = 0;
    bool m_inPercent = false;
    MeterReading m_metersInPercent;
};

} // namespace velmora::test

// The late features against the real main window on the headless host: the double-up through
// the main window (with autoplay and a running count-up), the free-games series, autoplay's
// start and stop, and the score card's refusal while a game runs.

#include "LateFeaturesSupport.h"

#include "doubleup/DoubleUpWindow.h"
#include "game/PersistentSettings.h"

#include <vector>

namespace velmora::latefeatures {
namespace {

constexpr std::uint64_t kSeed = 424242;

// The suit of the next card the double-up will draw, from a copy of the game's generator.
int NextSuit(const Random& random)
{
    Random copy = random;
    return int(4.0 * copy.Next());
}

enum class Outcome { Take, Lose, WinColour };

struct DoubleUpCase {
    const char* name;
    Outcome outcome;
    bool percent;
};

TEST(LateFeatures, DoubleUpThroughTheMainWindowReturnsItsAmountAsThePendingWin)
{
    const DoubleUpCase cases[] = {
        { "take at once, Credits", Outcome::Take, false },
        { "lose, Credits", Outcome::Lose, false },
        { "win a colour, Credits", Outcome::WinColour, false },
        { "win a colour, Percent", Outcome::WinColour, true },
    };
    for (const DoubleUpCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameSession s(kSeed);
        if (c.percent) {
            s.Click(s.window->menuButton);
            s.Click(s.window->Menu()->GameTypeOption(1));
            s.Click(s.window->Menu()->ExitButton());
            ASSERT_TRUE(s.State().percentType);
        } else {
            s.AddCreditsThroughMenu();
        }
        s.Click(s.window->LinesButton(5)); // nine lines win more often
        const std::int64_t win = s.PlayUntilDoubleUpOffered();
        ASSERT_GT(win, 0);
        ASSERT_TRUE(s.RunUntil([&] { return s.Settled(); }, 10'000 * kMs));
        const std::int64_t credits = s.State().credits;
        const std::int64_t returnedTotal = s.State().returnedTotal;
        const Meters meters = s.ReadMeters();

        s.Click(s.window->doubleUpButton);
        DoubleUpWindow* window = s.window->DoubleUp();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->Visible());
        EXPECT_EQ(window->GambleAmount(), win);
        EXPECT_FALSE(s.window->doubleUpButton.Visible());
        EXPECT_EQ(s.State().doubleUpOffer, 0);
        EXPECT_EQ(s.State().lastWin, win);
        EXPECT_EQ(s.State().returnedTotal, returnedTotal - win);

        std::int64_t returned = win;
        if (c.outcome == Outcome::Take) {
            s.Click(window->takeWinButton);
        } else {
            const int colour = DoubleUpWindow::ColourOf(NextSuit(s.random));
            const bool right = c.outcome == Outcome::WinColour;
            s.Click(right ? (colour == DoubleUpWindow::kRed ? window->redButton : window->blackButton)
                          : (colour == DoubleUpWindow::kRed ? window->blackButton : window->redButton));
            returned = right ? 2 * win : 0;
            EXPECT_EQ(window->GambleAmount(), returned);
            if (right) {
                s.RunFor(2100 * kMs);
                s.Click(window->takeWinButton);
            } else {
                ASSERT_TRUE(s.RunUntil([&] { return !window->Visible(); }, 2100 * kMs));
            }
        }
        EXPECT_FALSE(window->Visible());
        ASSERT_TRUE(s.RunUntil([&] { return s.Settled(); }, 10'000 * kMs));
        // In Percent the won label keeps the stake the double-up button put there.
        EXPECT_EQ(s.State().lastWin, c.percent ? win : returned);
        EXPECT_EQ(s.State().returnedTotal, returnedTotal - win + returned);
        EXPECT_EQ(s.ReadMeters(), meters) << "nothing is recorded until the next game starts";

        // The next game start banks the pending win (Credits) and takes the stake.
        s.Click(s.window->BetButton(1));
        ASSERT_TRUE(s.window->Spinning());
        const int stake = s.State().Stake();
        if (c.percent) {
            EXPECT_EQ(s.ReadMeters(), meters);
        } else {
            EXPECT_EQ(s.State().credits, credits + returned - stake);
            EXPECT_EQ(s.ReadMeters().won, meters.won + returned);
            EXPECT_EQ(s.ReadMeters().played, meters.played + stake);
        }
    }
}

TEST(LateFeatures, WithAutoplayOnNothingStartsOrIsBankedWhileTheDoubleUpIsOpen)
{
    GameSession s(kSeed);
    s.AddCreditsThroughMenu();
    s.Click(s.window->LinesButton(5));
    s.Click(s.window->autoplayButton);
    ASSERT_TRUE(s.State().autoplayOn);
    // Autoplay runs until a game wins; its win is then being counted up.
    ASSERT_TRUE(s.RunUntil([&] { return s.window->doubleUpButton.Visible(); }, 600'000 * kMs));
    ASSERT_GT(s.State().countUpRemaining, 0);
    const std::int64_t win = s.State().lastWin;
    s.Click(s.window->doubleUpButton);
    DoubleUpWindow* window = s.window->DoubleUp();
    ASSERT_TRUE(window && window->Visible());

    const std::int64_t credits = s.State().credits;
    const std::int64_t games = ReadGamesPlayed(s.store);
    bool started = false;
    int looks = 0;
    Watcher watch(s.loop, 5, [&] {
        ++looks;
        started = started || s.window->Spinning() || !s.State().GameIdle();
    });
    s.RunFor(10'000 * kMs);
    EXPECT_GE(looks, 1'000) << "the watcher looked every 5 ms of the 10 s";
    EXPECT_FALSE(started) << "a game started while the win was being gambled";
    EXPECT_EQ(s.State().credits, credits) << "the pending win was banked while being gambled";
    EXPECT_EQ(ReadGamesPlayed(s.store), games);
    EXPECT_EQ(s.State().countUpRemaining, 0);
    EXPECT_TRUE(window->Visible());

    // Taken back, the amount is counted up and the next autoplay game banks it.
    s.Click(window->takeWinButton);
    ASSERT_TRUE(s.RunUntil([&] { return s.window->Spinning(); }, 5'000 * kMs));
    EXPECT_EQ(s.State().credits, credits + win - s.State().Stake());
    EXPECT_EQ(ReadGamesPlayed(s.store), games + 1);
}

TEST(LateFeatures, TakingTheWinDuringTheCountUpAddsTheRestAtOnceThenCountsTheReturn)
{
    GameSession s(kSeed);
    s.AddCreditsThroughMenu();
    s.Click(s.window->LinesButton(5));
    // A win of at least 2 credits takes two ticks or more to count up.
    std::int64_t win = 0;
    while (win < 2) {
        win = s.PlayUntilDoubleUpOffered();
        ASSERT_GT(win, 0);
    }
    // Right after the end-of-game step: the whole win is still to be counted.
    const std::int64_t machineCredit = s.State().machineCredit;
    const std::int64_t remaining = s.State().countUpRemaining;
    ASSERT_GT(remaining, 0);
    s.Click(s.window->doubleUpButton);
    s.Click(s.window->DoubleUp()->takeWinButton);
    EXPECT_EQ(s.State().machineCredit, machineCredit + remaining) << "the rest of the running count-up was lost";
    EXPECT_EQ(s.State().countUpRemaining, win);
    ASSERT_TRUE(s.RunUntil([&] { return s.State().countUpRemaining == 0; }, 5'000 * kMs));
    EXPECT_EQ(s.State().machineCredit, machineCredit + remaining + win);
}

// What the watcher sees of a series, game by game.
struct FreeGameStart {
    Nanoseconds at;
    int toGo;
    std::string info;
    std::int64_t credits;
    std::int64_t creditsPlayed;
};

TEST(LateFeatures, FreeGamesSeriesWithAPositiveCount)
{
    constexpr int kAwarded = 3;
    GameSession s(kSeed);
    s.window->GetMachine().SetFreeGamesAwarded(kAwarded);
    s.AddCreditsThroughMenu();

    int paidGames = 0;
    while (s.State().freeGamesToGo <= 0) {
        ASSERT_LT(paidGames, 500) << "no trigger";
        ASSERT_TRUE(s.RunUntil([&] { return s.Settled(); }, 10'000 * kMs));
        s.Click(s.window->BetButton(1));
        ASSERT_TRUE(s.RunUntil([&] { return s.GameOver(); }, 10'000 * kMs));
        ++paidGames;
    }

    // "set": the wager rows give way to the free-games button and the information line.
    EXPECT_EQ(s.State().freeGamesToGo, kAwarded);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_FALSE(s.window->BetButton(i).Visible());
        EXPECT_FALSE(s.window->LinesButton(i).Visible());
    }
    EXPECT_TRUE(s.window->playFreeGamesButton.Visible());
    EXPECT_EQ(s.window->playFreeGamesButton.Caption(), "Click Here To Play Free Games");
    EXPECT_TRUE(s.window->freeGamesInfo.Visible());
    EXPECT_EQ(s.window->freeGamesInfo.Caption(), "3 free games to go");
    EXPECT_FALSE(s.window->doubleUpButton.Visible());

    std::vector<FreeGameStart> starts;
    std::vector<Nanoseconds> timerEnabled;
    std::vector<std::int64_t> gameWins;
    bool wasSpinning = false;
    bool timerWasOn = false;
    bool wasOver = true;
    Watcher watch(s.loop, 1, [&] {
        const bool spinning = s.window->Spinning();
        if (spinning && !wasSpinning)
            starts.push_back({ s.host.Now(), s.State().freeGamesToGo, s.window->freeGamesInfo.Caption(), s.State().credits,
                s.ReadMeters().played });
        wasSpinning = spinning;
        const bool timerOn = s.window->freeGamesTimer.Enabled();
        if (timerOn && !timerWasOn)
            timerEnabled.push_back(s.host.Now());
        timerWasOn = timerOn;
        const bool over = s.GameOver();
        if (over && !wasOver)
            gameWins.push_back(s.window->winFigure.Visible() ? s.State().lastWin : 0);
        wasOver = over;
    });

    // Not released: nothing starts.
    s.RunFor(5'000 * kMs);
    EXPECT_TRUE(starts.empty());
    const std::int64_t credits = s.State().credits;
    const Meters meters = s.ReadMeters();
    const std::int64_t pending = s.State().lastWin;

    s.Click(s.window->playFreeGamesButton);
    EXPECT_FALSE(s.window->playFreeGamesButton.Visible());
    EXPECT_TRUE(s.State().freeGamesReleased);
    ASSERT_TRUE(s.RunUntil([&] { return s.State().freeGamesToGo == 0 && s.Settled(); }, 60'000 * kMs));
    s.RunFor(10 * kMs); // the watcher's look at the last game's end

    ASSERT_EQ(starts.size(), std::size_t(kAwarded));
    ASSERT_EQ(timerEnabled.size(), std::size_t(kAwarded));
    ASSERT_EQ(gameWins.size(), std::size_t(kAwarded));
    std::int64_t wonInSeries = 0;
    for (int game = 0; game < kAwarded; ++game) {
        SCOPED_TRACE(game);
        const FreeGameStart& start = starts[std::size_t(game)];
        EXPECT_NEAR(double(start.at - timerEnabled[std::size_t(game)]), 800.0 * kMs, 2.0 * kMs);
        EXPECT_EQ(start.toGo, kAwarded - 1 - game);
        std::string info = start.toGo > 1 ? std::to_string(start.toGo) + " free games to go"
            : start.toGo == 1              ? "1 free game to go"
                                           : "";
        if (wonInSeries > 0)
            info += " - " + std::to_string(wonInSeries) + " won in free games";
        EXPECT_EQ(start.info, info);
        // No stake: the credits change only by the win banked at the start; no meter records a stake.
        const std::int64_t banked = game == 0 ? pending : gameWins[std::size_t(game - 1)];
        EXPECT_EQ(start.credits, (game == 0 ? credits : starts[std::size_t(game - 1)].credits) + banked);
        EXPECT_EQ(start.creditsPlayed, meters.played);
        wonInSeries += gameWins[std::size_t(game)];
    }
    EXPECT_EQ(s.State().freeGamesWon, wonInSeries);

    // "show": the wager rows are back, the line keeps the series total.
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(s.window->BetButton(i).Visible());
    EXPECT_FALSE(s.window->playFreeGamesButton.Visible());
    EXPECT_TRUE(s.window->freeGamesInfo.Visible());
    EXPECT_EQ(s.window->freeGamesInfo.Caption(), wonInSeries > 0 ? std::to_string(wonInSeries) + " won in free games" : "");
    EXPECT_EQ(s.ReadMeters().played, meters.played);

    // The next paid game: "reset" hides the line and the stake is taken again.
    s.Click(s.window->BetButton(1));
    ASSERT_TRUE(s.window->Spinning());
    EXPECT_FALSE(s.window->freeGamesInfo.Visible());
    EXPECT_EQ(s.State().freeGamesToGo, -1);
    EXPECT_EQ(s.ReadMeters().played, meters.played + s.State().Stake());
}

TEST(LateFeatures, AutoplayStartsEachGameOnceTheWinIsCountedUp)
{
    GameSession s(kSeed);
    s.AddCreditsThroughMenu();
    // For each start: how long the game had been over and counted up, and whether a win was
    // still being counted.
    struct Start {
        Nanoseconds sinceSettled;
        bool duringCountUp;
        bool beforeEndOfGame;
    };
    std::vector<Start> starts;
    Nanoseconds lastUnsettled = s.host.Now();
    bool wasSpinning = false;
    Watcher watch(s.loop, 1, [&] {
        const bool spinning = s.window->Spinning();
        if (spinning && !wasSpinning)
            starts.push_back({ s.host.Now() - lastUnsettled, s.State().countUpRemaining > 0,
                s.window->endOfGameTimer.Enabled() });
        wasSpinning = spinning;
        if (!s.Settled())
            lastUnsettled = s.host.Now();
    });
    s.Click(s.window->autoplayButton);
    EXPECT_TRUE(s.window->autoplayButton.GetPicture().SameAs(s.window->Pictures().autoPlayStop));
    s.RunFor(30'000 * kMs);

    ASSERT_GE(starts.size(), 8u);
    for (std::size_t i = 1; i < starts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(starts[i].duringCountUp);
        EXPECT_FALSE(starts[i].beforeEndOfGame);
        // The 50 ms poll starts the next game once the previous one is over and counted up.
        EXPECT_LE(starts[i].sinceSettled, 52 * kMs);
    }
    s.Click(s.window->autoplayButton);
    EXPECT_FALSE(s.State().autoplayOn);
    EXPECT_TRUE(s.window->autoplayButton.GetPicture().SameAs(s.window->Pictures().autoPlay));
}

TEST(LateFeatures, AutoplayStopsAndOpensTheMenuWhenTheCreditsNoLongerCoverTheStake)
{
    GameSession s(kSeed);
    // 100 credits through the menu: increment 100, the amount lowered from 1000 to 100.
    s.Click(s.window->menuButton);
    OperatorMenu& menu = *s.window->Menu();
    s.Click(menu.IncrementOption(1));
    for (int i = 0; i < 9; ++i)
        s.Click(menu.AmountDownButton());
    ASSERT_EQ(menu.Amount(), 100);
    s.Click(menu.AddCreditsButton());
    s.Click(menu.ExitButton());
    ASSERT_EQ(s.State().credits, 100);

    s.Click(s.window->LinesButton(5)); // 9 lines
    s.Click(s.window->BetButton(3));        // 5 per line: this starts a game at 45
    ASSERT_EQ(s.State().Stake(), 45);
    s.Click(s.window->autoplayButton);
    ASSERT_TRUE(s.RunUntil([&] { return !s.State().autoplayOn; }, 600'000 * kMs));
    EXPECT_FALSE(s.window->Spinning());
    EXPECT_LT(s.State().credits, 45);
    EXPECT_GE(s.State().credits, 0);
    EXPECT_EQ(s.State().lastWin, 0) << "the last win was banked before the credits were checked";
    EXPECT_TRUE(menu.Visible());
    EXPECT_TRUE(s.window->autoplayButton.GetPicture().SameAs(s.window->Pictures().autoPlay));
    // And it stays stopped.
    const std::int64_t games = ReadGamesPlayed(s.store);
    s.RunFor(3'000 * kMs);
    EXPECT_EQ(ReadGamesPlayed(s.store), games);
}

TEST(LateFeatures, ScoreCardOpensOnlyWhenNoGameIsInProgress)
{
    GameSession s(kSeed);
    s.AddCreditsThroughMenu();
    s.Click(s.window->LinesButton(5));
    bool cardSeen = false;
    Watcher watch(s.loop, 5, [&] {
        for (Window* window : s.loop.Windows())
            cardSeen = cardSeen || (window->Caption() == "Scorecard" && window->Visible());
    });
    auto scoreCardOpensNow = [&] {
        cardSeen = false;
        // The exit button, in case the card opens; a click that finds no card hits nothing.
        s.host.Click(s.host.Now() + 300 * kMs, 705, 560);
        s.Click(s.window->scoreCardButton);
        s.RunFor(400 * kMs);
        return cardSeen;
    };

    EXPECT_TRUE(scoreCardOpensNow()) << "idle";
    s.Click(s.window->BetButton(1));
    ASSERT_TRUE(s.window->Spinning());
    EXPECT_FALSE(scoreCardOpensNow()) << "during the spin";
    ASSERT_TRUE(s.RunUntil([&] { return !s.window->Spinning(); }, 10'000 * kMs));
    ASSERT_FALSE(s.State().GameIdle());
    EXPECT_FALSE(scoreCardOpensNow()) << "during the end-of-game delay";
    // A win being counted up does not hold the card back.
    s.PlayUntilDoubleUpOffered();
    ASSERT_GT(s.State().countUpRemaining, 0);
    EXPECT_TRUE(scoreCardOpensNow()) << "while a win is counted up";
}

} // namespace
} // namespace velmora::latefeatures

// Every text the game draws shows whole: one check (TextsNotShownWhole) run over every window the
// game draws - the main window, the double-up, the operator menu, Last Games, the score card and
// the message boxes - in the states that make their texts longest: every figure at the 64-bit
// limit, a gamble of five suit cards, the longest line each window writes, and the longest
// messages the game gives (a long settings path in them).

#include "platform/TextFit.h"

#include "app/GameWindowRig.h"
#include "game/GameRecord.h"
#include "operator/LastGamesWindow.h"
#include "operator/ScoreCardWindow.h"
#include "platform/MessageBox.h"
#include "platform/ProgramEnd.h"
#include "support/UnwritableFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace velmora {
namespace {

using test::GameWindowRig;

constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max();

// What a game can pay at most, at 9 lines and 20 a line: the best line win and the best scatter
// pay on every line (a bound, above what the reels can bring together).
std::int64_t MostAGameCanPay()
{
    int bestLine = 0;
    for (int symbol = 0; symbol < kSymbolIds; ++symbol)
        bestLine = std::max(bestLine, PayTable(symbol, 5));
    return std::int64_t(bestLine + ScatterPay(5)) * kLineCount * kBetsPerLine.back();
}

// Runs the check and names the state in every fault it finds.
void ExpectEveryTextWhole(GameWindowRig& rig, const std::string& state)
{
    rig.RunFor(30); // the frame is composed as the player would see it
    for (const std::string& fault : TextsNotShownWhole(rig.loop))
        ADD_FAILURE() << state << ": " << fault;
}

// Shows the toolkit's own box for each message the host was asked, and checks it.
void ExpectMessageBoxesWhole(GameWindowRig& rig, const std::vector<ShownMessageBox>& boxes, const std::string& state)
{
    for (const ShownMessageBox& shown : boxes) {
        MessageBox box(rig.loop, shown.request);
        box.Show();
        for (const std::string& fault : TextsNotShownWhole(rig.loop))
            ADD_FAILURE() << state << ": " << fault;
        box.Unload();
    }
}

// The journal's newest game with the longest texts Last Games writes: nine lines won, the scatter
// pay, five cards chosen and drawn on the longest suit, figures at the limit, and both notes.
RecalledGame LongestRecalledGame()
{
    RecalledGame game;
    game.time = 1'799'999'999;
    game.gameType = GameType::Percent;
    game.freeGame = true;
    game.linesPlayed = 9;
    game.betPerLine = 20;
    game.stake = kLimit;
    game.rowOrder = 1;
    game.stopStops = { 1, 1, 1, 1, 1 };
    game.lineWins.fill(std::numeric_limits<int>::max());
    game.scatterPay = std::numeric_limits<int>::max();
    game.win = kLimit;
    for (int card = 0; card < 5; ++card)
        game.cards.push_back(GambleCard { true, 3, 3 });
    game.gambleResult = kLimit;
    game.recovered = true;
    return game;
}

TEST(TextFit, EveryTextOfEveryWindowShowsWholeInItsLongestState)
{
    GameWindowRig rig(1, 800, 600);
    GameWindow& f = *rig.window;
    GameState& s = rig.S();

    // ---- The main window ----
    ExpectEveryTextWhole(rig, "a new machine, no credits");
    s.credits = kLimit;
    s.pendingWin = kLimit;
    s.currentStake = kLineCount * kBetsPerLine.back();
    f.FiguresChanged();
    f.ShowWinFigure(true);
    ExpectEveryTextWhole(rig, "Credits type, figures at the limit");
    f.GetMachine().SetGameType(GameType::Percent);
    s.playedTotal = kLimit;
    s.returnedTotal = kLimit;
    s.pendingWin = kLimit;
    for (const double percent : { 84.4444, 100.0, 1e19 }) {
        s.percent = percent;
        f.FiguresChanged();
        ExpectEveryTextWhole(rig, "Percent type, figures at the limit, " + std::to_string(percent) + " %");
    }
    f.GetMachine().SetGameType(GameType::Credits);
    s.credits = 100;
    f.FiguresChanged();

    // ---- The operator menu: the longest amount and the stake line at the largest stake ----
    f.LinesButton(5).PerformClick();
    s.credits = 0;
    f.FiguresChanged();
    f.BetButton(5).PerformClick(); // 9 x 20 is more than the credits: the menu says so
    OperatorMenu* menu = f.Menu();
    ASSERT_TRUE(menu && menu->Visible());
    ASSERT_TRUE(menu->ShortfallLabel().Visible());
    // The amount as large as the up arrow makes it (a million presses).
    menu->AmountLabel().SetCaption(std::to_string(OperatorMenu::kLargestAmount));
    ExpectEveryTextWhole(rig, "the menu, the largest amount");
    menu->GameTypeOption(1).PerformClick(); // nothing to pay out: no question
    ExpectEveryTextWhole(rig, "the menu in the Percent type");
    menu->GameTypeOption(0).PerformClick();

    // ---- Last Games: none yet, then the longest game ----
    menu->LastGamesButton().PerformClick();
    LastGamesWindow* lastGames = menu->LastGames();
    ASSERT_TRUE(lastGames && lastGames->Visible());
    ExpectEveryTextWhole(rig, "Last Games without games");
    lastGames->closeButton.PerformClick();
    RecalledGame longest = LongestRecalledGame();
    ASSERT_TRUE(rig.store.Write(kMeterApplication, kLastGamesSection, LastGameKey(1), FormatRecalledGame(longest)));
    longest.cards.back() = GambleCard { true, 3, 2 }; // the fifth card lost
    longest.gambleResult = 0;
    longest.gameType = GameType::Credits;
    ASSERT_TRUE(rig.store.Write(kMeterApplication, kLastGamesSection, LastGameKey(2), FormatRecalledGame(longest)));
    longest.gambleResult.reset(); // a gamble not finished
    ASSERT_TRUE(rig.store.Write(kMeterApplication, kLastGamesSection, LastGameKey(3), FormatRecalledGame(longest)));
    menu->LastGamesButton().PerformClick();
    ASSERT_EQ(lastGames->Games().size(), 3u);
    for (int game = 1; game <= 3; ++game) {
        ExpectEveryTextWhole(rig, "Last Games, the longest game " + std::to_string(game));
        lastGames->olderButton.PerformClick();
    }
    lastGames->closeButton.PerformClick();
    menu->ExitButton().PerformClick();

    // ---- The double-up, gambling the most a game can win ----
    s.credits = 100;
    s.pendingWin = 0;
    s.doubleUpOffer = MostAGameCanPay();
    f.FiguresChanged();
    f.ShowDoubleUpOffer(true);
    f.doubleUpButton.PerformClick();
    ASSERT_TRUE(f.DoubleUp() && f.DoubleUp()->Visible());
    ExpectEveryTextWhole(rig, "the double-up");
    // Four suits won in a row, and what the fifth would win.
    DoubleUpWindow& doubleUp = *f.DoubleUp();
    doubleUp.gambleAmountLabel.SetCaption(std::to_string(MostAGameCanPay() * 256));
    doubleUp.gambleToWinLabel.SetCaption(std::to_string(MostAGameCanPay() * 1024));
    ExpectEveryTextWhole(rig, "the double-up after four suits won");
    f.DoubleUp()->takeWinButton.PerformClick();
    rig.RunFor(100);

    // ---- The score card (modal: looked at from inside its own loop) ----
    bool looked = false;
    rig.probe.At(rig.Now() + GameWindowRig::Ms(50), [&] {
        looked = dynamic_cast<ScoreCardWindow*>(rig.loop.ActiveModal()) != nullptr;
        for (const std::string& fault : TextsNotShownWhole(rig.loop))
            ADD_FAILURE() << "the score card: " << fault;
        rig.loop.ActiveModal()->Hide();
    });
    f.scoreCardButton.PerformClick();
    EXPECT_TRUE(looked);

    // ---- Message boxes: the question at the limit, and the longest messages ----
    s.credits = kLimit - 1;
    s.pendingWin = 1;
    f.menuButton.PerformClick();
    rig.host.ScriptAnswer(MessageBoxResult::No);
    f.Menu()->TakeOutButton().PerformClick();
    ExpectMessageBoxesWhole(rig, rig.host.MessageBoxes(), "the take-out question at the limit");
}

TEST(TextFit, TheLongestMessagesShowWhole)
{
    // A settings folder deep down a long path, named in the messages.
    test::ScratchFolder folder;
    std::filesystem::path config = folder.Path();
    for (int level = 0; level < 4; ++level)
        config /= "a-folder-with-a-rather-long-name-that-a-player-might-choose-" + std::to_string(level);
    std::filesystem::create_directories(config);
    // Both files damaged: the start names both in one message.
    std::ofstream(config / "Velmora.ini") << "[meters]\nCredIn=500\n\x01noise\n[machine]\nCredits=500\n";
    std::ofstream(config / "Games.ini") << "[Quorrel]\n\x02noise\n";

    test::GameOnFolder game(config, 1, [](HeadlessHost& host) { host.ScriptAnswer(MessageBoxResult::Ok); });
    ASSERT_EQ(game.host.MessageBoxes().size(), 1u);
    ASSERT_GT(game.window->State().credits, 0);

    // A stake that cannot be saved ends the game after saying why.
    {
        const test::UnwritableFolder unwritable(config);
        game.host.ScriptAnswer(MessageBoxResult::Ok);
        EXPECT_THROW(game.window->BetButton(1).PerformClick(), ProgramEnd);
    }
    ASSERT_EQ(game.host.MessageBoxes().size(), 2u);

    for (const ShownMessageBox& shown : game.host.MessageBoxes()) {
        MessageBox box(game.loop, shown.request);
        box.Show();
        for (const std::string& fault : TextsNotShownWhole(game.loop))
            ADD_FAILURE() << fault;
        box.Unload();
    }
}

} // namespace
} // namespace velmora

// The reel window the "Last Games" window draws for a game is the one the main window showed when
// that game ended, pixel for pixel; and a game completed after a restart is shown on the main
// window as the same game played to its end shows it.

#include "GameWindowRig.h"
#include "operator/LastGamesWindow.h"
#include "reelview/ReelBox.h"
#include "reelview/WinLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace velmora::test {
namespace {

constexpr Pixel kFrameRed = Rgb(255, 0, 0);

// A first game at nine lines with three or more scatters framed and a line drawn over the reels.
std::uint64_t SeedWithLinesAndFrames()
{
    return FindSeed([](const PredictedGame& game) {
        bool lineDrawn = false;
        for (int line = 0; line < kLineCount; ++line)
            lineDrawn = lineDrawn
                || (game.score.lineWins[std::size_t(line)] != 0 && !game.score.scatterDominated[std::size_t(line)]);
        return game.score.scatterCount >= 3 && lineDrawn;
    });
}

// Where two pictures of the reel window differ, for the failure message.
std::string Differences(const std::vector<Pixel>& a, const std::vector<Pixel>& b)
{
    if (a.size() != b.size())
        return "sizes differ";
    int count = 0;
    std::string sample;
    int minX = 1 << 20, minY = 1 << 20, maxX = -1, maxY = -1;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        if (++count == 1) {
            char text[64];
            std::snprintf(text, sizeof text, " (first: %08x against %08x)", unsigned(a[i]), unsigned(b[i]));
            sample = text;
        }
        const int x = int(i % kReelBoxWidth);
        const int y = int(i / kReelBoxWidth);
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    return std::to_string(count) + " pixels differ, within x " + std::to_string(minX) + ".." + std::to_string(maxX)
        + ", y " + std::to_string(minY) + ".." + std::to_string(maxY) + sample;
}

bool Shows(const Surface& canvas, Pixel colour)
{
    return std::find(canvas.Pixels().begin(), canvas.Pixels().end(), colour) != canvas.Pixels().end();
}

LastGamesWindow& OpenLastGames(GameWindowRig& rig)
{
    rig.window->menuButton.PerformClick();
    OperatorMenu* menu = rig.window->Menu();
    if (menu == nullptr)
        throw std::runtime_error("no menu");
    menu->LastGamesButton().PerformClick();
    if (menu->LastGames() == nullptr)
        throw std::runtime_error("no Last Games window");
    return *menu->LastGames();
}

void CloseLastGames(GameWindowRig& rig)
{
    rig.window->Menu()->LastGames()->closeButton.PerformClick();
    rig.window->Menu()->ExitButton().PerformClick();
}

TEST(LastGamesOracle, EachGameIsDrawnAsTheMainWindowShowedItsReels)
{
    const std::uint64_t seed = SeedWithLinesAndFrames();
    GameWindowRig rig(seed);
    rig.AddCredits(1000);
    rig.window->LinesButton(5).PerformClick(); // nine lines
    ASSERT_TRUE(rig.PlayWholeGame(1));

    const Surface& main = rig.window->reelBox.Canvas();
    const std::vector<Pixel> firstGame = main.Pixels();
    ASSERT_TRUE(Shows(main, kFrameRed)) << "the first game frames its scatters";
    bool lineShown = false;
    for (int line = 1; line <= kLineCount; ++line)
        lineShown = lineShown || Shows(main, WinLines::WinLineColor(line));
    ASSERT_TRUE(lineShown) << "the first game draws a win line";

    LastGamesWindow& recall = OpenLastGames(rig);
    ASSERT_EQ(recall.Games().size(), 1U);
    EXPECT_EQ(recall.reelBox.Width(), rig.window->reelBox.Width());
    EXPECT_EQ(recall.reelBox.Height(), rig.window->reelBox.Height());
    EXPECT_EQ(recall.reelBox.Canvas().Pixels(), firstGame);

    // The main window exposed and repainted shows the same reel window.
    rig.host.PostEvent(rig.Now(), InputEvent { InputKind::Expose });
    rig.RunFor(100);
    EXPECT_TRUE(main.Pixels() == firstGame)
        << "a repaint changed the main window's reel window: " << Differences(main.Pixels(), firstGame);
    EXPECT_EQ(recall.reelBox.Canvas().Pixels(), firstGame) << "an exposure changed the recalled reel window";
    CloseLastGames(rig);

    // Two games later the newest is drawn as the main window shows it, and the first one still
    // as it was shown when it ended.
    for (int game = 2; game <= 3; ++game) {
        ASSERT_TRUE(rig.PlayWholeGame(2));
        LastGamesWindow& again = OpenLastGames(rig);
        ASSERT_EQ(again.Games().size(), std::size_t(game));
        EXPECT_EQ(again.reelBox.Canvas().Pixels(), main.Pixels()) << "game " << game;
        CloseLastGames(rig);
    }
    LastGamesWindow& last = OpenLastGames(rig);
    last.olderButton.PerformClick();
    last.olderButton.PerformClick();
    ASSERT_EQ(last.Shown(), 2);
    EXPECT_EQ(last.reelBox.Canvas().Pixels(), firstGame);
    EXPECT_NE(main.Pixels(), firstGame) << "the later games stopped elsewhere";
}

TEST(LastGamesOracle, AGameCompletedAfterARestartShowsTheReelsItStoppedOn)
{
    // The program ends while the reels spin; a copy of its settings folder taken then is what the
    // next start finds. The game itself plays on to its end in the first window.
    const std::uint64_t seed = SeedWithLinesAndFrames();
    GameWindowRig played(seed);
    played.AddCredits(1000);
    played.window->LinesButton(5).PerformClick();
    played.window->BetButton(1).PerformClick();
    ASSERT_TRUE(played.window->Spinning() || !played.S().GameIdle());
    ScratchFolder afterCrash;
    std::filesystem::copy(
        played.store.Folder(), afterCrash.Path() / "config", std::filesystem::copy_options::recursive);
    played.Settle();
    const std::vector<Pixel> endedGame = played.window->reelBox.Canvas().Pixels();

    GameOnFolder game(afterCrash.Path() / "config", 99);
    GameWindow& restarted = *game.window;
    game.loop.RunUntil([] { return false; }, game.host.Now() + 100 * kMillisecond);

    EXPECT_TRUE(restarted.reelBox.Canvas().Pixels() == endedGame)
        << Differences(restarted.reelBox.Canvas().Pixels(), endedGame);
    const std::vector<RecalledGame> games = restarted.GetMachine().LastGames();
    ASSERT_EQ(games.size(), 1U);
    EXPECT_TRUE(games[0].recovered);
    EXPECT_TRUE(restarted.restartNotice.Visible()) << "the player is told the game was completed";
    EXPECT_FALSE(restarted.addCreditsHint.Visible());

    // Its markers are its own nine lines, as the game played to its end lit them, though the lines
    // chosen for the next game start afresh at one.
    EXPECT_EQ(restarted.State().linesPlayed, 1);
    EXPECT_EQ(restarted.State().currentStake, 9) << "its stake";
    for (int line = 1; line <= kLineCount; ++line) {
        EXPECT_TRUE(
            restarted.MarkerImage(line).GetPicture().SameAs(restarted.Pictures().markerOn[std::size_t(line - 1)]))
            << "line " << line;
        EXPECT_TRUE(played.window->MarkerImage(line).GetPicture().SameAs(
            played.window->Pictures().markerOn[std::size_t(line - 1)]))
            << "line " << line;
        EXPECT_TRUE(restarted.PayLines().Marker(line).Enabled()) << "line " << line;
    }
    // The next game is played on the lines chosen for it, and its markers say so.
    ASSERT_GE(restarted.State().credits, 1) << "the credits came back";
    restarted.BetButton(1).PerformClick();
    for (int line = 1; line <= kLineCount; ++line)
        EXPECT_EQ(restarted.PayLines().Marker(line).Enabled(), line == 1) << "line " << line;
    game.loop.RunUntil(
        [&] { return restarted.State().GameIdle() && !restarted.Spinning(); }, game.host.Now() + 5'000 * kMillisecond);
}

} // namespace
} // namespace velmora::test

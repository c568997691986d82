// Keys go through the host's input like clicks, and each is refused wherever the click it stands
// for would be. One table of (key, the window in front, the moment of the game, what happens),
// each row played on the real main window in virtual time: the moment is brought about, the key
// pressed through the headless host, and what the player can see compared just before and after.

#include "app/GameWindowRig.h"
#include "game/SoundSetting.h"
#include "operator/LastGamesWindow.h"
#include "operator/ScoreCardWindow.h"
#include "platform/Label.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace velmora {
namespace {

using test::FindSeed;
using test::GameWindowRig;
using test::PredictedGame;

enum class Front { Main, Menu, LastGames, DoubleUp, ScoreCard };
enum class Moment {
    Idle,        // 100 credits, nothing running
    NoCredits,   // 0 credits, nothing running
    Spinning,    // a game's reels turn
    CountingUp,  // a won game's win is being counted up
    WinOffered,  // a won game has ended and its win is offered for the double-up
    CardShowing, // in the double-up, a card has just been drawn on red
};
enum class Outcome {
    Nothing,
    GameStarts,
    MenuOpens,
    MenuSaysStakeShort,
    MenuCloses,
    AutoplayStartsAGame,
    ScoreCardOpens,
    ScoreCardCloses,
    DoubleUpOpens,
    CardDrawn,
    WinTaken,
    SoundOff,
};

// What the player can see and what the settings keep.
struct Seen {
    std::int64_t games = 0;
    bool menu = false;
    bool lastGames = false;
    bool stakeShortLine = false;
    bool autoplay = false;
    bool scoreCard = false;
    bool doubleUp = false;
    bool drawing = false;
    bool soundOn = true;
    bool soundKept = true;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& s)
{
    return out << "{games " << s.games << ", menu " << s.menu << ", last games " << s.lastGames << ", stake-short line "
               << s.stakeShortLine << ", autoplay " << s.autoplay << ", score card " << s.scoreCard << ", double-up "
               << s.doubleUp << ", drawing " << s.drawing << ", sound " << s.soundOn << ", kept " << s.soundKept << "}";
}

Seen Look(GameWindowRig& rig)
{
    GameWindow& f = *rig.window;
    Seen s;
    s.games = ReadGamesPlayed(rig.store);
    s.menu = f.Menu() && f.Menu()->Visible();
    s.lastGames = s.menu && f.Menu()->LastGames() && f.Menu()->LastGames()->Visible();
    s.stakeShortLine = s.menu && f.Menu()->ShortfallLabel().Visible();
    s.autoplay = rig.S().autoplayOn;
    s.scoreCard = dynamic_cast<ScoreCardWindow*>(rig.loop.ActiveModal()) != nullptr;
    s.doubleUp = f.DoubleUp() && f.DoubleUp()->Visible();
    s.drawing = s.doubleUp && f.DoubleUp()->Gambling();
    s.soundOn = rig.loop.SoundOn();
    s.soundKept = ReadSoundOn(rig.store);
    return s;
}

Seen Expected(Seen s, Outcome outcome)
{
    switch (outcome) {
    case Outcome::Nothing:
        break;
    case Outcome::GameStarts:
        ++s.games;
        break;
    case Outcome::MenuOpens:
        s.menu = true;
        break;
    case Outcome::MenuSaysStakeShort:
        s.menu = true;
        s.stakeShortLine = true;
        break;
    case Outcome::MenuCloses:
        s.menu = false;
        s.stakeShortLine = false;
        break;
    case Outcome::AutoplayStartsAGame:
        s.autoplay = true;
        ++s.games;
        break;
    case Outcome::ScoreCardOpens:
        s.scoreCard = true;
        break;
    case Outcome::ScoreCardCloses:
        s.scoreCard = false;
        break;
    case Outcome::DoubleUpOpens:
        s.doubleUp = true;
        break;
    case Outcome::CardDrawn:
        s.drawing = true;
        break;
    case Outcome::WinTaken:
        s.doubleUp = false;
        break;
    case Outcome::SoundOff:
        s.soundOn = false;
        s.soundKept = false;
        break;
    }
    return s;
}

struct KeyCase {
    const char* name;
    Key key;
    Front front;
    Moment moment;
    Outcome outcome;
};

// A first game at 1 line and 1 credit that wins a few credits and arms no free games.
std::uint64_t WinningSeed()
{
    static const std::uint64_t seed = FindSeed([](const PredictedGame& game) {
        const std::int64_t win = SpinCredits(game.score, 1, 1);
        return win > 1 && win < 50 && game.score.scatterCount < 3;
    });
    return seed;
}

struct Point {
    int x = 0;
    int y = 0;
};

Point CentreOf(Control& control)
{
    const Rect r = control.ScreenRect();
    return { r.x + r.w / 2, r.y + r.h / 2 };
}

class KeyTable : public ::testing::TestWithParam<KeyCase> { };

TEST_P(KeyTable, TheKeyDoesWhatItsClickDoes)
{
    const KeyCase c = GetParam();
    GameWindowRig rig(WinningSeed());
    GameWindow& f = *rig.window;
    if (c.moment != Moment::NoCredits)
        rig.S().credits = 100;

    // Moments that need a game behind them are played up to that point.
    if (c.moment == Moment::CountingUp || c.moment == Moment::WinOffered || c.moment == Moment::CardShowing) {
        f.BetButton(1).PerformClick();
        ASSERT_TRUE(rig.RunUntil([&] { return f.doubleUpButton.Visible(); }));
        if (c.moment == Moment::CountingUp)
            ASSERT_GT(rig.S().countUpRemaining, 0);
        else
            rig.Settle();
    }
    if (c.front == Front::Menu || c.front == Front::LastGames)
        f.menuButton.PerformClick();
    if (c.front == Front::LastGames)
        f.Menu()->LastGamesButton().PerformClick();
    if (c.front == Front::DoubleUp)
        f.doubleUpButton.PerformClick();

    // Scheduled, so that moments that run a loop of their own (a spin, a card being drawn, the
    // score card) are looked at from inside that loop.
    const Nanoseconds t0 = rig.Now();
    if (c.moment == Moment::Spinning)
        rig.host.Click(t0 + GameWindowRig::Ms(2), CentreOf(f.BetButton(1)).x, CentreOf(f.BetButton(1)).y);
    if (c.moment == Moment::CardShowing) {
        ASSERT_NE(f.DoubleUp(), nullptr);
        const Point red = CentreOf(f.DoubleUp()->redButton);
        rig.host.Click(t0 + GameWindowRig::Ms(2), red.x, red.y);
    }
    if (c.front == Front::ScoreCard)
        rig.host.Click(t0 + GameWindowRig::Ms(2), CentreOf(f.scoreCardButton).x, CentreOf(f.scoreCardButton).y);

    Seen before;
    Seen after;
    rig.probe.At(t0 + GameWindowRig::Ms(10), [&] { before = Look(rig); });
    rig.host.PressKey(t0 + GameWindowRig::Ms(20), c.key);
    rig.probe.At(t0 + GameWindowRig::Ms(40), [&] { after = Look(rig); });
    // Whatever is still open closes, so the run ends.
    rig.host.PressKey(t0 + GameWindowRig::Ms(60), Key::Escape);
    rig.RunFor(100);
    ASSERT_EQ(rig.probe.Pending(), 0) << "both looks were taken";

    // The moment and the window in front are as the row says.
    EXPECT_EQ(before.menu, c.front == Front::Menu || c.front == Front::LastGames) << before;
    EXPECT_EQ(before.lastGames, c.front == Front::LastGames) << before;
    EXPECT_EQ(before.doubleUp, c.front == Front::DoubleUp) << before;
    EXPECT_EQ(before.scoreCard, c.front == Front::ScoreCard) << before;
    EXPECT_EQ(before.drawing, c.moment == Moment::CardShowing) << before;

    EXPECT_EQ(after, Expected(before, c.outcome)) << "before: " << before;
    if (c.outcome == Outcome::MenuSaysStakeShort) {
        EXPECT_EQ(f.Menu()->ShortfallLabel().Caption(), "Not enough credits for 1 line x 1 = 1");
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTable,
    ::testing::Values(
        // The main window in front.
        KeyCase { "SpacePlays", Key::Space, Front::Main, Moment::Idle, Outcome::GameStarts },
        KeyCase { "EnterPlays", Key::Enter, Front::Main, Moment::Idle, Outcome::GameStarts },
        KeyCase { "SpaceRefusedWhileSpinning", Key::Space, Front::Main, Moment::Spinning, Outcome::Nothing },
        KeyCase { "SpaceDuringTheCountUpPlays", Key::Space, Front::Main, Moment::CountingUp, Outcome::GameStarts },
        KeyCase { "SpaceWithoutCreditsOpensTheMenu", Key::Space, Front::Main, Moment::NoCredits,
            Outcome::MenuSaysStakeShort },
        KeyCase { "AStartsAutoplay", Key::A, Front::Main, Moment::Idle, Outcome::AutoplayStartsAGame },
        KeyCase {
            "ADuringTheCountUpStartsAutoplay", Key::A, Front::Main, Moment::CountingUp, Outcome::AutoplayStartsAGame },
        KeyCase { "MOpensTheMenu", Key::M, Front::Main, Moment::Idle, Outcome::MenuOpens },
        KeyCase { "MRefusedWhileSpinning", Key::M, Front::Main, Moment::Spinning, Outcome::Nothing },
        KeyCase { "POpensTheScoreCard", Key::P, Front::Main, Moment::Idle, Outcome::ScoreCardOpens },
        KeyCase { "PRefusedWhileSpinning", Key::P, Front::Main, Moment::Spinning, Outcome::Nothing },
        KeyCase { "GOpensTheDoubleUp", Key::G, Front::Main, Moment::WinOffered, Outcome::DoubleUpOpens },
        KeyCase { "GWithoutAWinDoesNothing", Key::G, Front::Main, Moment::Idle, Outcome::Nothing },
        KeyCase { "VSwitchesTheSoundOff", Key::V, Front::Main, Moment::Idle, Outcome::SoundOff },
        KeyCase { "EscapeDoesNotQuit", Key::Escape, Front::Main, Moment::Idle, Outcome::Nothing },
        KeyCase { "OtherKeysDoNothing", Key::Z, Front::Main, Moment::Idle, Outcome::Nothing },
        // The operator menu in front: it takes the keys, and none reaches the game behind it (though
        // it covers only the middle, not the bet buttons).
        KeyCase { "EscapeClosesTheMenu", Key::Escape, Front::Menu, Moment::Idle, Outcome::MenuCloses },
        KeyCase { "MClosesTheMenu", Key::M, Front::Menu, Moment::Idle, Outcome::MenuCloses },
        KeyCase { "SpaceDoesNotPlayBehindTheMenu", Key::Space, Front::Menu, Moment::Idle, Outcome::Nothing },
        KeyCase { "EnterDoesNotPlayBehindTheMenu", Key::Enter, Front::Menu, Moment::Idle, Outcome::Nothing },
        KeyCase { "ADoesNotStartAutoplayBehindTheMenu", Key::A, Front::Menu, Moment::Idle, Outcome::Nothing },
        KeyCase { "PDoesNotOpenTheScoreCardBehindTheMenu", Key::P, Front::Menu, Moment::Idle, Outcome::Nothing },
        KeyCase { "ADuringTheCountUpDoesNotStartAutoplayBehindTheMenu", Key::A, Front::Menu, Moment::CountingUp,
            Outcome::Nothing },
        KeyCase { "VInTheMenu", Key::V, Front::Menu, Moment::Idle, Outcome::SoundOff },
        // Last Games in front of the menu: neither the menu nor the game takes its keys.
        KeyCase { "SpaceDoesNotPlayBehindLastGames", Key::Space, Front::LastGames, Moment::Idle, Outcome::Nothing },
        KeyCase { "ADoesNotStartAutoplayBehindLastGames", Key::A, Front::LastGames, Moment::Idle, Outcome::Nothing },
        KeyCase { "MDoesNotCloseTheMenuBehindLastGames", Key::M, Front::LastGames, Moment::Idle, Outcome::Nothing },
        // The double-up in front: it covers the whole game.
        KeyCase { "RGamblesOnRed", Key::R, Front::DoubleUp, Moment::WinOffered, Outcome::CardDrawn },
        KeyCase { "BGamblesOnBlack", Key::B, Front::DoubleUp, Moment::WinOffered, Outcome::CardDrawn },
        KeyCase { "HGamblesOnHearts", Key::H, Front::DoubleUp, Moment::WinOffered, Outcome::CardDrawn },
        KeyCase { "DGamblesOnDiamonds", Key::D, Front::DoubleUp, Moment::WinOffered, Outcome::CardDrawn },
        KeyCase { "SGamblesOnSpades", Key::S, Front::DoubleUp, Moment::WinOffered, Outcome::CardDrawn },
        KeyCase { "CGamblesOnClubs", Key::C, Front::DoubleUp, Moment::WinOffered, Outcome::CardDrawn },
        KeyCase { "TTakesTheWin", Key::T, Front::DoubleUp, Moment::WinOffered, Outcome::WinTaken },
        KeyCase { "EnterTakesTheWin", Key::Enter, Front::DoubleUp, Moment::WinOffered, Outcome::WinTaken },
        KeyCase { "RRefusedWhileACardShows", Key::R, Front::DoubleUp, Moment::CardShowing, Outcome::Nothing },
        KeyCase { "TRefusedWhileACardShows", Key::T, Front::DoubleUp, Moment::CardShowing, Outcome::Nothing },
        KeyCase {
            "SpaceDoesNotPlayBehindTheDoubleUp", Key::Space, Front::DoubleUp, Moment::WinOffered, Outcome::Nothing },
        KeyCase {
            "MDoesNotOpenTheMenuBehindTheDoubleUp", Key::M, Front::DoubleUp, Moment::WinOffered, Outcome::Nothing },
        // The score card in front: modal, it takes every key.
        KeyCase { "EscapeClosesTheScoreCard", Key::Escape, Front::ScoreCard, Moment::Idle, Outcome::ScoreCardCloses },
        KeyCase { "PClosesTheScoreCard", Key::P, Front::ScoreCard, Moment::Idle, Outcome::ScoreCardCloses },
        KeyCase { "SpaceDoesNotPlayUnderTheScoreCard", Key::Space, Front::ScoreCard, Moment::Idle, Outcome::Nothing },
        KeyCase { "ADoesNotReachTheGameUnderTheScoreCard", Key::A, Front::ScoreCard, Moment::Idle, Outcome::Nothing }),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Keys, SpacePlaysTheLitBetAtTheChosenLines)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    rig.S().credits = 100;
    f.LinesButton(3).PerformClick();   // 5 lines
    ASSERT_TRUE(rig.PlayWholeGame(3)); // bet 5: lit
    const std::int64_t credits = rig.S().credits + rig.S().pendingWin;
    rig.host.PressKey(rig.Now(), Key::Space);
    rig.RunFor(5);
    EXPECT_EQ(ReadGamesPlayed(rig.store), 2);
    EXPECT_EQ(rig.S().currentStake, 25);
    EXPECT_EQ(rig.S().credits, credits - 25);
    rig.Settle();
}

} // namespace
} // namespace velmora

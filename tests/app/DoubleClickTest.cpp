// A double click on a button that opens a window or a box under the pointer: its second click
// belongs to the gesture that opened the window and does not land on whatever lies under the
// pointer there. The double-up's hearts button lies under the Double Up button, the question's
// Yes under Take Out Credits. A click of its own, later, goes through as any other.

#include "app/GameWindowRig.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::FindSeed;
using test::GameWindowRig;
using test::PredictedGame;

constexpr Nanoseconds kBetweenClicks = 120 * kMillisecond; // a brisk double click

struct Point {
    int x = 0;
    int y = 0;
};

Point CentreOf(const Control& control)
{
    const Rect r = control.ScreenRect();
    return { r.x + r.w / 2, r.y + r.h / 2 };
}

void DoubleClick(GameWindowRig& rig, Point at)
{
    rig.host.Click(rig.Now(), at.x, at.y);
    rig.host.Click(rig.Now() + kBetweenClicks, at.x, at.y);
}

TEST(DoubleClick, OnDoubleUpOpensTheGambleWithoutGamblingOnHearts)
{
    const std::uint64_t seed = FindSeed([](const PredictedGame& game) {
        const std::int64_t win = SpinCredits(game.score, 1, 1);
        return win > 1 && game.score.scatterCount < 3;
    });
    GameWindowRig rig(seed);
    GameWindow& f = *rig.window;
    test::AddHundredCredits(rig);
    ASSERT_TRUE(rig.PlayWholeGame(1));
    ASSERT_TRUE(f.doubleUpButton.Visible());
    const std::int64_t win = rig.S().pendingWin;

    const Point button = CentreOf(f.doubleUpButton);
    DoubleClick(rig, button);
    rig.RunFor(1000);
    DoubleUpWindow* gamble = f.DoubleUp();
    ASSERT_TRUE(gamble && gamble->Visible()) << "the first click opened the double-up";
    ASSERT_TRUE(gamble->heartButton.ScreenRect().Contains(button.x, button.y)) << "hearts lies under the pointer";
    ASSERT_TRUE(f.GetMachine().OpenGamble());
    EXPECT_EQ(f.GetMachine().OpenGamble()->CardsSettled(), 0) << "the second click drew a card";
    EXPECT_TRUE(gamble->backCard.Visible());
    EXPECT_EQ(gamble->gambleAmountLabel.Caption(), std::to_string(win));

    // A click of its own on hearts gambles.
    rig.host.Click(rig.Now(), button.x, button.y);
    rig.RunFor(600);
    EXPECT_EQ(f.GetMachine().OpenGamble()->CardsSettled(), 1);
    rig.RunFor(2500);
}

TEST(DoubleClick, OnTakeOutCreditsAsksWithoutAnsweringYes)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    test::AddHundredCredits(rig);
    f.menuButton.PerformClick();
    OperatorMenu* menu = f.Menu();
    ASSERT_TRUE(menu && menu->Visible());
    rig.RunFor(600); // the menu opened long before the double click

    // The question runs a loop of its own until it is answered: what it shows is looked at from
    // inside that loop, and the click that answers it is scripted ahead.
    rig.host.ScriptToolkitBox();
    const Point button = CentreOf(menu->TakeOutButton());
    const Nanoseconds t0 = rig.Now();
    DoubleClick(rig, button);
    bool asking = false;
    bool yesUnderThePointer = false;
    std::int64_t creditsWhileAsking = -1;
    std::int64_t paidWhileAsking = -1;
    rig.probe.At(t0 + GameWindowRig::Ms(900), [&] {
        auto* box = dynamic_cast<MessageBox*>(rig.loop.ActiveModal());
        asking = box != nullptr;
        for (const Control* control : box ? box->Children() : std::vector<Control*> {}) {
            const auto* answer = dynamic_cast<const CommandButton*>(control);
            if (answer && answer->Caption() == "Yes")
                yesUnderThePointer = answer->ScreenRect().Contains(button.x, button.y);
        }
        creditsWhileAsking = rig.S().credits;
        paidWhileAsking = rig.Meter(CreditMeters::kCredOut);
    });
    // Read and answered with a click of its own.
    rig.host.Click(t0 + GameWindowRig::Ms(1000), button.x, button.y);
    rig.RunFor(1200);

    ASSERT_EQ(rig.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(rig.host.MessageBoxes()[0].request.buttons, MessageBoxButtons::YesNo);
    EXPECT_TRUE(asking) << "the question is still open after the double click";
    EXPECT_TRUE(yesUnderThePointer);
    EXPECT_EQ(creditsWhileAsking, 100) << "the second click answered the question";
    EXPECT_EQ(paidWhileAsking, 0);
    EXPECT_EQ(rig.loop.ActiveModal(), nullptr);
    EXPECT_EQ(rig.S().credits, 0);
    EXPECT_EQ(rig.Meter(CreditMeters::kCredOut), 100);
}

} // namespace
} // namespace velmora

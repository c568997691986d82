/*
 * Drives the operator menu on the headless host and checks what its controls do to the credits,
 * the stored meters and the game type. The fixture opens a menu over its own machine and settings
 * folder; a test plants credits, phase or meter text directly, clicks, then compares the machine
 * state, the recording view and the meter file. Clicks go either straight to a control with
 * PerformClick or through the event loop as a mouse click on its screen position. An answer to a
 * message box has to be scripted before the click that asks for it.
 */
#include "operator/OperatorMenu.h"

#include "game/CreditMeters.h"
#include "operator/ExactReturnTable.h"
#include "operator/OperatorTestSupport.h"
#include "platform/CommandButton.h"
#include "platform/EventLoop.h"
#include "platform/Frame.h"
#include "platform/HeadlessHost.h"
#include "platform/Label.h"
#include "platform/OptionButton.h"
#include "platform/Picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora {
namespace {

using test::kAssets;
using test::MenuMachine;
using test::MeterText;
using test::TempFolder;

// The second base builds and shows the menu in its constructor. GoogleTest makes a new fixture
// object for each test, so credits, meters and selections never carry over from one test to the
// next.
class MenuTest : public ::testing::Test, protected test::MenuOnHost {
protected:
    // Reads from the store and not from the machine, so a test sees what was really recorded.
    std::int64_t Meter(const char* key) const { return test::ReadMeter(m_store, key); }
    // Tells "no meter was written" from "a zero was written", which a meter value of 0 cannot do.
    bool MetersFileExists() const { return std::filesystem::exists(m_store.FileFor(kMeterApplication)); }
};

TEST_F(MenuTest, OpensCentredWithEveryControlInsideTheClientArea)
{
    OperatorMenu& menu = *m_menu;
    EXPECT_EQ(menu.Caption(), "Player Menu");
    EXPECT_EQ(menu.Frame(), WindowFrame::Titled);
    EXPECT_EQ(menu.ClientWidth(), OperatorMenu::kClientWidth);
    EXPECT_EQ(menu.ClientHeight(), OperatorMenu::kClientHeight);
    // The headless host's screen is 800 x 600 unless a test asks for another size.
    EXPECT_EQ(menu.Left(), (800 - menu.Width()) / 2);
    // The rows' height is added back so that only the part above them is centred. With a height of
    // 400 and rows of 40 the top is (600 - 400 + 40) / 2 = 120, where plain centring would give
    // 100; the rows then hang below the centred part.
    EXPECT_EQ(menu.Top(), (600 - menu.Height() + OperatorMenu::kReturnRowsHeight) / 2)
        << "centred as before the return rows were added at its foot";

    std::vector<Control*> controls { &menu.GameTypeFrame(), &menu.GameTypeOption(0), &menu.GameTypeOption(1),
        &menu.IncrementFrame(), &menu.IncrementOption(1), &menu.IncrementOption(2), &menu.CreditsFrame(),
        &menu.AddCreditsButton(), &menu.TakeOutButton(), &menu.AmountLabel(), &menu.AmountUpButton(),
        &menu.AmountDownButton(), &menu.ExitButton(), &menu.LastGamesButton(), &menu.ReturnFrame(),
        &menu.RealisedReturnLabel(), &menu.ReturnLimitsLabel() };
    const Rect client = menu.ClientRect();
    for (Control* control : controls) {
        const Rect r = control->ScreenRect();
        // The far corner is the last pixel the control covers: one at x = 10 with width 20 covers
        // 10 to 29, so 29 is tested. Without the - 1 the test would ask about a pixel that is not
        // the control's.
        EXPECT_TRUE(client.Contains(r.x, r.y) && client.Contains(r.x + r.w - 1, r.y + r.h - 1))
            << "control at " << control->Left() << ", " << control->Top() << " leaves the client area";
        EXPECT_TRUE(control->ShownOnScreen());
    }
    // The lowest control, the "Exit" button, is reachable with the mouse.
    ClickOnScreen(menu.ExitButton());
    EXPECT_FALSE(menu.Visible());
}

// Writes a share as the menu's labels do, so 0.9512 becomes "95.12 %". Expected captions are built
// with it, which makes a change of rounding or spacing in the labels show up here.
std::string Percent(double share)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f %%", 100.0 * share);
    return text;
}

TEST_F(MenuTest, ShowsTheRealisedReturnWithItsLimitsBesideTheExactOne)
{
    OperatorMenu& menu = *m_menu;
    Machine& machine = m_client.machine;
    menu.Open();
    const std::string exact = "exact " + Percent(kGameExactReturn.rtp);
    EXPECT_EQ(menu.RealisedReturnLabel().Caption(), "Realised: no games yet; " + exact);

    // Games at 9 lines x 1, each win scored apart from the machine with the pure functions, the
    // last one's win still pending (it counts as won).
    machine.AddCredits(1000);
    // 300 games at 9 credits stake 2700 against the 1000 added, so wins have to flow back for
    // PlayAtBet to keep succeeding. The machine's random source has a fixed seed, which makes the
    // run repeat exactly.
    ASSERT_TRUE(machine.ChooseLines(9));
    constexpr int kGames = 300; // enough for the lower limit to stand above 0
    std::int64_t won = 0;
    for (int game = 0; game < kGames; ++game) {
        ASSERT_TRUE(machine.PlayAtBet(1));
        ASSERT_TRUE(m_client.view.reelsSpinning);
        std::array<int, kReelCount> stops {};
        // Works out where each reel comes to rest: its start stop plus the number of symbols it
        // runs through, wrapped round the strip. The test can then score the window without asking
        // the machine for the result.
        for (std::size_t reel = 0; reel < stops.size(); ++reel)
            stops[reel] = WrapStop(m_client.view.startStops[reel] + kSymbolsToAnimate[reel]);
        won += SpinCredits(ScoreWindow(WindowFromStops(stops, m_client.view.rowOrder)), 9, 1);
        // No reels or timers run here, so the test plays their part. Clearing the flag lets the
        // next round's check prove that a new spin set it again; the stop is reported first and
        // the end-of-game timer after it, so that the next PlayAtBet finds the game finished.
        m_client.view.reelsSpinning = false;
        machine.ReelsStopped();
        machine.TimerDue(MachineTimer::EndOfGame);
    }
    ASSERT_EQ(Meter(CreditMeters::kCredPlayed), 9 * kGames);
    // Opened again before the labels are read, because the games have moved the meters since the
    // first opening.
    menu.Open();
    // The realised return is credits won over credits staked: 2565 won on 2700 staked would read
    // "95.00 %".
    EXPECT_EQ(menu.RealisedReturnLabel().Caption(), "Realised " + Percent(double(won) / (9.0 * kGames)) + "; " + exact);
    // Half the width of a 95 % interval under the normal approximation: 1.96 standard deviations
    // of the mean return over the games. The square root of 300 is about 17.32, so this is roughly
    // 0.113 times the deviation per stake. The limits lie around the exact return, not around the
    // realised one.
    const double half = 1.96 * kGameExactReturn.sdPerStake / std::sqrt(double(kGames));
    ASSERT_GT(kGameExactReturn.rtp - half, 0.0);
    EXPECT_EQ(menu.ReturnLimitsLabel().Caption(),
        "95 % limits " + Percent(kGameExactReturn.rtp - half) + " .. " + Percent(kGameExactReturn.rtp + half) + ", "
            + std::to_string(kGames) + " games");
}

TEST_F(MenuTest, StartsWithCreditsAndAThousandSelected)
{
    OperatorMenu& menu = *m_menu;
    EXPECT_TRUE(menu.GameTypeOption(0).Value());
    EXPECT_FALSE(menu.GameTypeOption(1).Value());
    // Increment options count from 1, with 1 for 100 and 2 for 1000, while game type options count
    // from 0, with 0 for Credits and 1 for Percent.
    EXPECT_FALSE(menu.IncrementOption(1).Value());
    EXPECT_TRUE(menu.IncrementOption(2).Value());
    EXPECT_EQ(menu.GetCreditIncrement(), 1000);
    EXPECT_EQ(menu.AmountLabel().Caption(), "1000");
    EXPECT_EQ(menu.AmountLabel().GetAlignment(), Alignment::Right);
    EXPECT_EQ(menu.AmountLabel().GetFont(), (FontStyle { FontFamily::Sans, 13.5, FontWeight::Bold }));
    EXPECT_TRUE(menu.CreditsFrame().Enabled());
    EXPECT_TRUE(menu.IncrementFrame().Enabled());

    // The arrows are the game's own pictures, not the drawn stand-ins.
    auto up = Picture::Load(kAssets / "operator" / "arrow_up.png");
    auto down = Picture::Load(kAssets / "operator" / "arrow_down.png");
    ASSERT_TRUE(up.Ok() && down.Ok());
    // Pixels are compared because size proves nothing: the drawn arrow is 30 wide as well.
    EXPECT_EQ(menu.AmountUpButton().GetPicture().Pixels().Pixels(), up->Pixels().Pixels());
    EXPECT_EQ(menu.AmountDownButton().GetPicture().Pixels().Pixels(), down->Pixels().Pixels());
    // The picture is wider than its button, so the button's width must not be taken from the
    // picture.
    EXPECT_EQ(menu.AmountUpButton().GetPicture().Width(), 30);
    EXPECT_EQ(menu.AmountUpButton().Width(), 27);
}

// Builds its own menu because the fixture passes the real asset folder. Fonts and symbol pictures
// still come from there, so the arrows are what the menu has to do without.
TEST(MenuAssets, AMissingArrowPictureIsDrawnInstead)
{
    TempFolder folder;
    FileSettingsStore store(folder.Path());
    HeadlessHost host;
    EventLoop loop(host, kAssets / "fonts");
    MenuMachine client(store);
    const SymbolPictures symbols = test::LoadedSymbols();
    // Declared after the loop, machine and symbols it is given, so the menu is destroyed before
    // them.
    auto created = OperatorMenu::Create(loop, client.machine, folder.Path() / "no-assets-here", symbols);
    ASSERT_TRUE(created.Ok());
    OperatorMenu& menu = *created.Value();
    EXPECT_EQ(menu.AmountUpButton().GetPicture().Width(), 30);
    EXPECT_EQ(menu.AmountUpButton().GetPicture().Height(), 15);
    EXPECT_EQ(menu.AmountDownButton().GetPicture().Width(), 30);
    menu.AmountUpButton().PerformClick();
    EXPECT_EQ(menu.Amount(), 2000);
}

// One click of a case's script. The two Inc values only choose the step and leave the amount
// alone.
enum class Press { Up, Down, Inc100, Inc1000 };

TEST_F(MenuTest, TheArrowsStepTheAmountByTheIncrement)
{
    struct Case {
        const char* name;
        std::vector<Press> presses;
        std::int64_t amount;
    };
    using enum Press;
    // Each case starts at 1000 with a step of 1000. A step that would pass below 0 is refused
    // whole, not cut short: in the third case three steps of 100 reach 700, and the step of 1000
    // then leaves 700 instead of giving 0. In the sixth, ten steps reach 0 and the next changes
    // nothing.
    const Case cases[] = {
        { "down at 1000 by 1000", { Down }, 0 },
        { "down at 0", { Down, Down }, 0 },
        { "down at 700 by 1000", { Inc100, Down, Down, Down, Inc1000, Down }, 700 },
        { "up by 100", { Inc100, Up, Up }, 1200 },
        { "up by 1000", { Up, Up }, 3000 },
        { "down by 100 to 0 and past it", { Inc100, Down, Down, Down, Down, Down, Down, Down, Down, Down, Down, Down },
            0 },
        { "up from 0 by 100", { Down, Inc100, Up }, 100 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        FileSettingsStore store(folder.Path());
        MenuMachine client(store);
        // A new menu, machine and store for each case, so that neither the amount nor the chosen
        // step carries over. This menu is never shown, hence PerformClick and not a mouse click.
        auto menu = std::move(OperatorMenu::Create(m_loop, client.machine, kAssets, m_symbols).Value());
        for (Press press : c.presses) {
            switch (press) {
            case Up:
                menu->AmountUpButton().PerformClick();
                break;
            case Down:
                menu->AmountDownButton().PerformClick();
                break;
            case Inc100:
                menu->IncrementOption(1).PerformClick();
                break;
            case Inc1000:
                menu->IncrementOption(2).PerformClick();
                break;
            }
        }
        EXPECT_EQ(menu->Amount(), c.amount);
        EXPECT_EQ(menu->AmountLabel().Caption(), std::to_string(c.amount));
        // Stepping the amount moves no credits.
        EXPECT_EQ(client.state.credits, 0);
        EXPECT_FALSE(std::filesystem::exists(store.FileFor(kMeterApplication)));
    }
}

TEST_F(MenuTest, ClicksOnScreenReachTheArrowsAndTheIncrement)
{
    // The mouse route proves that the controls can be hit where they are drawn, which PerformClick
    // skips. The amount goes 1000, 1100, 1200 and back to 1100.
    ClickOnScreen(m_menu->IncrementOption(1));
    EXPECT_EQ(m_menu->GetCreditIncrement(), 100);
    EXPECT_TRUE(m_menu->IncrementOption(1).Value());
    ClickOnScreen(m_menu->AmountUpButton());
    ClickOnScreen(m_menu->AmountUpButton());
    ClickOnScreen(m_menu->AmountDownButton());
    EXPECT_EQ(m_menu->AmountLabel().Caption(), "1100");
}

TEST_F(MenuTest, TheAmountStopsAtTheLargestTheBoxShowsWhole)
{
    // A million presses of 1000. The amount already starts at 1000, so the limit is reached one
    // press early and the remaining presses have to be refused.
    const std::int64_t presses = OperatorMenu::kLargestAmount / 1000;
    for (std::int64_t press = 0; press < presses + 5; ++press)
        m_menu->AmountUpButton().PerformClick();
    EXPECT_EQ(m_menu->Amount(), OperatorMenu::kLargestAmount);
    EXPECT_EQ(m_menu->AmountLabel().Caption(), "1000000000");
    // A single step down lands exactly 1000 below the limit, so the refused presses were not
    // stored up.
    m_menu->AmountDownButton().PerformClick();
    EXPECT_EQ(m_menu->Amount(), OperatorMenu::kLargestAmount - 1000);
}

TEST_F(MenuTest, AddCreditsAddsTheAmountAndKeepsIt)
{
    // Planted straight into the state, past the meters. The credit-in meter must therefore show
    // 1000 and not 1050.
    m_client.state.credits = 50;
    m_menu->AddCreditsButton().PerformClick();
    EXPECT_EQ(m_client.state.credits, 1050);
    EXPECT_EQ(Meter(CreditMeters::kCredIn), 1000);
    EXPECT_EQ(m_menu->AmountLabel().Caption(), "1000");
    EXPECT_GE(m_client.view.figuresChanged, 1);

    ClickOnScreen(m_menu->AddCreditsButton());
    EXPECT_EQ(m_client.state.credits, 2050);
    EXPECT_EQ(Meter(CreditMeters::kCredIn), 2000);
    EXPECT_EQ(m_client.state.pendingWin, 0);
}

TEST_F(MenuTest, AddCreditsOfZeroStillWritesTheMeter)
{
    // The leading zeros reveal a rewrite: the text turns from "0070" into "70" only if the meter
    // is read, has 0 added and is written back.
    ASSERT_TRUE(m_store.Write(kMeterApplication, kMeterSection, CreditMeters::kCredIn, "0070"));
    m_client.state.credits = 30;
    m_menu->AmountDownButton().PerformClick();
    ASSERT_EQ(m_menu->Amount(), 0);
    m_menu->AddCreditsButton().PerformClick();
    EXPECT_EQ(m_client.state.credits, 30);
    EXPECT_EQ(MeterText(m_store, CreditMeters::kCredIn), "70");
}

TEST_F(MenuTest, AddCreditsBeyondTheOld32BitRangeStaysExact)
{
    ASSERT_TRUE(m_store.Write(kMeterApplication, kMeterSection, CreditMeters::kCredIn, "2147483647"));
    // Both sums pass 2147483647, the largest signed 32-bit value: the credits become 2147483000 +
    // 1000 = 2147484000 and the meter 2147483647 + 1000 = 2147484647.
    m_client.state.credits = 2147483000;
    m_menu->AddCreditsButton().PerformClick();
    EXPECT_EQ(m_client.state.credits, 2147484000);
    EXPECT_EQ(MeterText(m_store, CreditMeters::kCredIn), "2147484647");
}

TEST_F(MenuTest, TakeOutAnsweredNoChangesNothing)
{
    m_client.state.credits = 300;
    m_client.state.pendingWin = 20;
    // The answer must be waiting before the click, since the question is asked and answered inside
    // PerformClick.
    m_host.ScriptAnswer(MessageBoxResult::No);
    m_menu->TakeOutButton().PerformClick();

    ASSERT_EQ(m_host.MessageBoxes().size(), 1u);
    const MessageBoxRequest& asked = m_host.MessageBoxes()[0].request;
    EXPECT_EQ(asked.title, "Velmora");
    // The amount asked about is credits plus pending win, 300 + 20.
    EXPECT_EQ(asked.text, "taking out Credits to the amount of 320");
    EXPECT_EQ(asked.buttons, MessageBoxButtons::YesNo);
    EXPECT_EQ(m_client.state.credits, 300);
    EXPECT_EQ(m_client.state.pendingWin, 20);
    EXPECT_EQ(m_client.view.offerWithdrawals, 0);
    EXPECT_FALSE(MetersFileExists());
}

TEST_F(MenuTest, TakeOutWithNothingStillAsksAndRecordsZero)
{
    // Leading zeros again, so that adding 0 still leaves a visible trace in both meters.
    ASSERT_TRUE(m_store.Write(kMeterApplication, kMeterSection, CreditMeters::kCredOut, "0005"));
    ASSERT_TRUE(m_store.Write(kMeterApplication, kMeterSection, CreditMeters::kCredWon, "0003"));
    m_host.ScriptAnswer(MessageBoxResult::Yes);
    m_menu->TakeOutButton().PerformClick();

    ASSERT_EQ(m_host.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_host.MessageBoxes()[0].request.text, "taking out Credits to the amount of 0");
    // Both meters were written back, with 0 added.
    EXPECT_EQ(MeterText(m_store, CreditMeters::kCredOut), "5");
    EXPECT_EQ(MeterText(m_store, CreditMeters::kCredWon), "3");
    EXPECT_EQ(m_client.view.offerWithdrawals, 1);
}

TEST_F(MenuTest, TakeOutRecordsTheTotalAndThePendingWin)
{
    m_client.state.credits = 300;
    m_client.state.pendingWin = 20;
    m_host.ScriptAnswer(MessageBoxResult::Yes);
    ClickOnScreen(m_menu->TakeOutButton());

    ASSERT_EQ(m_host.MessageBoxes().size(), 1u);
    // The pending win counts in two meters: the 320 taken out includes it, and its 20 are also
    // recorded as won. Credits put in and credits played stay untouched.
    EXPECT_EQ(Meter(CreditMeters::kCredOut), 320);
    EXPECT_EQ(Meter(CreditMeters::kCredWon), 20);
    EXPECT_EQ(Meter(CreditMeters::kCredIn), 0);
    EXPECT_EQ(Meter(CreditMeters::kCredPlayed), 0);
    EXPECT_EQ(m_client.state.credits, 0);
    EXPECT_EQ(m_client.state.pendingWin, 0);
    EXPECT_EQ(m_client.view.offerWithdrawals, 1);
    EXPECT_GE(m_client.view.figuresChanged, 1);
    // Taking credits out must not announce a change of game type.
    EXPECT_TRUE(m_client.view.gameTypes.empty());
}

TEST_F(MenuTest, PercentDisablesTheCreditFramesAndClicksOnThemDoNothing)
{
    ClickOnScreen(m_menu->GameTypeOption(1));
    // The view logs each game type it is told of, so the list shows the order of the switches as
    // well as the current type.
    ASSERT_EQ(m_client.view.gameTypes, std::vector<GameType> { GameType::Percent });
    EXPECT_EQ(m_client.state.gameType, GameType::Percent);
    EXPECT_FALSE(m_menu->CreditsFrame().Enabled());
    EXPECT_FALSE(m_menu->IncrementFrame().Enabled());
    EXPECT_TRUE(m_menu->GameTypeOption(1).Value());

    // A value other than 0, so that a click which cleared or changed it would be noticed.
    m_client.state.playedTotal = 180; // credits staked in the Percent type
    for (Control* control : std::vector<Control*> { &m_menu->AmountUpButton(), &m_menu->AmountDownButton(),
             &m_menu->IncrementOption(1), &m_menu->AddCreditsButton(), &m_menu->TakeOutButton() }) {
        // Both routes are needed: a mouse click may be stopped at the disabled frame, while
        // PerformClick goes to the control itself and must be refused there.
        ClickOnScreen(*control);
        control->PerformClick(); // even a direct click
    }
    // No message box was asked for (an unexpected one would have failed the test), nothing moved.
    EXPECT_TRUE(m_host.MessageBoxes().empty());
    EXPECT_EQ(m_menu->Amount(), 1000);
    EXPECT_EQ(m_menu->GetCreditIncrement(), 1000);
    EXPECT_TRUE(m_menu->IncrementOption(2).Value());
    EXPECT_FALSE(m_menu->IncrementOption(1).Value());
    EXPECT_EQ(m_client.state.playedTotal, 180);
    EXPECT_FALSE(MetersFileExists());

    ClickOnScreen(m_menu->GameTypeOption(0));
    EXPECT_EQ(m_client.view.gameTypes, (std::vector<GameType> { GameType::Percent, GameType::Credits }));
    EXPECT_TRUE(m_menu->CreditsFrame().Enabled());
    EXPECT_TRUE(m_menu->IncrementFrame().Enabled());
    m_menu->AmountUpButton().PerformClick();
    EXPECT_EQ(m_menu->Amount(), 2000);
}

TEST_F(MenuTest, LeavingTheCreditsTypeAsksAsTakeOutDoesAndTakesTheCreditsOutFirst)
{
    m_client.state.credits = 500;
    m_client.state.pendingWin = 40;
    m_host.ScriptAnswer(MessageBoxResult::Yes);
    ClickOnScreen(m_menu->GameTypeOption(1));

    ASSERT_EQ(m_host.MessageBoxes().size(), 1u) << "asked before anything is paid out";
    const MessageBoxRequest& asked = m_host.MessageBoxes()[0].request;
    EXPECT_EQ(asked.title, "Velmora");
    EXPECT_EQ(asked.text, "taking out Credits to the amount of 540");
    EXPECT_EQ(asked.buttons, MessageBoxButtons::YesNo);
    // As with the take-out button, the 540 include the pending win of 40, which is recorded as won
    // too.
    EXPECT_EQ(Meter(CreditMeters::kCredOut), 540);
    EXPECT_EQ(Meter(CreditMeters::kCredWon), 40);
    EXPECT_GE(m_client.view.offerWithdrawals, 1);
    EXPECT_FALSE(m_client.view.offerShown);
    EXPECT_EQ(m_client.view.gameTypes, std::vector<GameType> { GameType::Percent });
    EXPECT_EQ(m_client.state.gameType, GameType::Percent);

    // Back in the Credits type the player starts from nothing; the meters keep the payout.
    m_menu->GameTypeOption(0).PerformClick();
    EXPECT_EQ(m_client.state.credits, 0);
    EXPECT_EQ(Meter(CreditMeters::kCredOut), 540);
}

TEST_F(MenuTest, LeavingTheCreditsTypeAnsweredNoChangesNothingAndTheTypeOptionReturns)
{
    // Credits alone, a pending win alone, and both: each is paid out by the switch, so each asks.
    struct Case {
        std::int64_t credits;
        std::int64_t pendingWin;
    };
    // The cases share one menu and machine. That works because a No leaves the Credits type
    // active, so the next case can start by simply planting new figures.
    for (const Case c : { Case { 1678, 0 }, Case { 0, 25 }, Case { 300, 20 } }) {
        m_client.state.credits = c.credits;
        m_client.state.pendingWin = c.pendingWin;
        // The host keeps every request from the earlier cases, so only the growth by one is
        // checked.
        const std::size_t asked = m_host.MessageBoxes().size();
        m_host.ScriptAnswer(MessageBoxResult::No);
        ClickOnScreen(m_menu->GameTypeOption(1));

        ASSERT_EQ(m_host.MessageBoxes().size(), asked + 1) << c.credits << " + " << c.pendingWin;
        EXPECT_EQ(m_host.MessageBoxes().back().request.text,
            "taking out Credits to the amount of " + std::to_string(c.credits + c.pendingWin));
        EXPECT_EQ(m_client.state.credits, c.credits);
        EXPECT_EQ(m_client.state.pendingWin, c.pendingWin);
        EXPECT_EQ(m_client.state.gameType, GameType::Credits);
        EXPECT_TRUE(m_client.view.gameTypes.empty());
        EXPECT_EQ(m_client.view.offerWithdrawals, 0);
        EXPECT_TRUE(m_menu->GameTypeOption(0).Value()) << "the type option shows Credits again";
        EXPECT_FALSE(m_menu->GameTypeOption(1).Value());
        EXPECT_TRUE(m_menu->CreditsFrame().Enabled());
        EXPECT_TRUE(m_menu->IncrementFrame().Enabled());
    }
    EXPECT_FALSE(MetersFileExists()) << "no meter moved";
}

TEST_F(MenuTest, LeavingTheCreditsTypeWithNothingRecordsNothing)
{
    // No answer is scripted, because with nothing to pay out the switch must not ask. The take-out
    // button differs: it asks and writes its meters even for 0.
    m_menu->GameTypeOption(1).PerformClick();
    EXPECT_FALSE(MetersFileExists());
    EXPECT_EQ(m_client.view.gameTypes, std::vector<GameType> { GameType::Percent });
}

TEST_F(MenuTest, SelectingTheActiveTypeAgainKeepsTheCredits)
{
    m_client.state.credits = 500;
    m_client.state.pendingWin = 40;
    // A click on the option already selected must not count as leaving the type, or the 540
    // credits would be paid out.
    ClickOnScreen(m_menu->GameTypeOption(0));
    EXPECT_EQ(m_client.state.credits, 500);
    EXPECT_EQ(m_client.state.pendingWin, 40);
    EXPECT_TRUE(m_client.view.gameTypes.empty());

    // Needed for the first switch only, which pays out 540. The second click on Percent has no
    // answer waiting and must not ask.
    m_host.ScriptAnswer(MessageBoxResult::Yes);
    m_menu->GameTypeOption(1).PerformClick();
    m_client.state.playedTotal = 90; // staked while measuring
    m_menu->GameTypeOption(1).PerformClick();
    EXPECT_EQ(m_client.state.playedTotal, 90);
    // A single entry shows that the second click did not start the type anew.
    EXPECT_EQ(m_client.view.gameTypes, std::vector<GameType> { GameType::Percent });
}

TEST_F(MenuTest, WhileAGameRunsTheCreditsCanBeTakenOutButTheTypeStays)
{
    m_client.state.credits = 500;
    // The phase is planted directly; no game is really played.
    m_client.state.phase = GamePhase::Spinning; // the reels spin: the game's win is still to come

    // Refused without a question although there are 500 credits to pay out, and the selection goes
    // back to Credits.
    m_menu->GameTypeOption(1).PerformClick();
    EXPECT_EQ(m_client.state.gameType, GameType::Credits);
    EXPECT_TRUE(m_client.view.gameTypes.empty());
    EXPECT_TRUE(m_menu->GameTypeOption(0).Value());
    EXPECT_FALSE(m_menu->GameTypeOption(1).Value());
    EXPECT_TRUE(m_menu->CreditsFrame().Enabled());

    // Putting credits on is allowed, and so is taking them out.
    m_menu->AddCreditsButton().PerformClick();
    EXPECT_EQ(m_client.state.credits, 1500);
    EXPECT_EQ(Meter(CreditMeters::kCredIn), 1000);
    m_host.ScriptAnswer(MessageBoxResult::Yes);
    m_menu->TakeOutButton().PerformClick();
    ASSERT_EQ(m_host.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_client.state.credits, 0);
    // The 500 planted and the 1000 added leave together.
    EXPECT_EQ(Meter(CreditMeters::kCredOut), 1500);
}

TEST_F(MenuTest, WhileAWinIsGambledNothingIsTakenOutAndTheTypeStays)
{
    m_client.state.credits = 500;
    m_client.state.phase = GamePhase::Gambling;

    // Gambling is stricter than spinning, where taking out is allowed. No answer is scripted, so
    // neither click may open a message box.
    m_menu->TakeOutButton().PerformClick();
    m_menu->GameTypeOption(1).PerformClick();

    EXPECT_TRUE(m_host.MessageBoxes().empty());
    EXPECT_EQ(m_client.state.credits, 500);
    EXPECT_EQ(m_client.state.gameType, GameType::Credits);
    EXPECT_FALSE(MetersFileExists());
}

TEST_F(MenuTest, HiddenAndShownAgainTheMenuKeepsItsSelections)
{
    m_menu->IncrementOption(1).PerformClick();
    m_menu->AmountUpButton().PerformClick();
    m_menu->ExitButton().PerformClick();
    EXPECT_FALSE(m_menu->Visible());
    // Exit only hides the menu. Showing the same object again must not reset it to the starting
    // step and amount of 1000; the amount stays at 1000 + 100.
    m_menu->Show();
    EXPECT_TRUE(m_menu->Visible());
    EXPECT_EQ(m_menu->GetCreditIncrement(), 100);
    EXPECT_TRUE(m_menu->IncrementOption(1).Value());
    EXPECT_EQ(m_menu->AmountLabel().Caption(), "1100");
}

} // namespace
} // namespace velmora

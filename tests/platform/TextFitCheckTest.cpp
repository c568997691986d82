// The check that every text shows whole, on small windows of its own, and the two ways a label
// keeps a long text to its box: a smaller size of its font, or more lines.

#include "platform/CommandButton.h"
#include "platform/EventLoop.h"
#include "platform/Frame.h"
#include "platform/HeadlessHost.h"
#include "platform/Label.h"
#include "platform/OptionButton.h"
#include "platform/PictureBox.h"
#include "platform/TextFit.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace velmora {
namespace {

std::filesystem::path FontDir() { return std::filesystem::path(VELMORA_SOURCE_DIR) / "assets" / "fonts"; }

// A titled window with one control of each kind that draws text, each with room to spare.
struct Scene {
    Scene()
    {
        window.Move(100, 100, 400, 300);
        label.Move(10, 10, 100, 20);
        box.Move(10, 100, 120, 60);
        inBox.Move(5, 5, 100, 20);
        button.Move(200, 10, 100, 24);
        option.Move(200, 60, 100, 20);
        frame.Move(200, 100, 150, 60);
        window.Show();
    }

    std::vector<std::string> Faults() { return TextsNotShownWhole(loop); }

    HeadlessHost host;
    EventLoop loop { host, FontDir() };
    Window window { loop, "A titled window", WindowFrame::Titled };
    Label label { &window, "Fits" };
    PictureBox box { &window, Rgb(0, 0, 0) };
    Label inBox { &box, "Inside" };
    CommandButton button { &window, "OK" };
    OptionButton option { &window, "On" };
    velmora::Frame frame { &window, "Sound" };
};

TEST(TextFitCheck, FindsEveryTextThatDoesNotShowWhole)
{
    EXPECT_EQ(Scene().Faults(), std::vector<std::string> {}) << "everything fits as made";

    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
    };
    const std::vector<Case> cases {
        { "a label's text wider than the label", [](Scene& t) { t.label.SetCaption("A caption far too long"); } },
        { "a second line below the label", [](Scene& t) { t.label.SetCaption("One\nTwo"); } },
        { "a right-aligned text running out on the left",
            [](Scene& t) {
                t.label.SetAlignment(Alignment::Right);
                t.label.SetCaption("9223372036854775807");
            } },
        { "a button's caption over its edge", [](Scene& t) { t.button.SetCaption("Take Out All The Credits"); } },
        { "an option's caption", [](Scene& t) { t.option.SetCaption("Switched on for good"); } },
        { "a frame's caption across its corner",
            [](Scene& t) { t.frame.SetCaption("A caption wider than the frame"); } },
        { "a title wider than its bar",
            [](Scene& t) {
                t.window.SetCaption("A title that is much longer than the window is wide, by far, far more than that");
            } },
        { "a label cut off by its container", [](Scene& t) { t.inBox.Move(95, 5, 100, 20); } },
        { "a label beyond the screen's edge",
            [](Scene& t) {
                t.window.Move(100, 100, 900, 300);
                t.label.Move(720, 10, 100, 20);
            } },
        { "a text under a control painted after it", [](Scene& t) { t.button.Move(15, 12, 100, 24); } },
    };
    for (const Case& c : cases) {
        Scene t;
        c.change(t);
        const std::vector<std::string> faults = t.Faults();
        EXPECT_EQ(faults.size(), 1u) << c.name;
        for (const std::string& fault : faults)
            EXPECT_EQ(fault.rfind("A ", 0), 0u) << c.name << ": names the window: " << fault;
    }

    // A text hidden whole under another control is not cut; a transparent label's empty room covers
    // nothing; a hidden window is not looked at.
    {
        Scene stacked;
        CommandButton cover(&stacked.window, "Cover");
        cover.Move(5, 5, 120, 40);
        EXPECT_EQ(stacked.Faults(), std::vector<std::string> {});
    }
    Scene t;
    Label over(&t.window);
    over.SetTransparent(true);
    over.Move(5, 5, 300, 100);
    EXPECT_EQ(t.Faults(), std::vector<std::string> {});
    t.label.SetCaption("A caption far too long");
    t.window.Hide();
    EXPECT_EQ(t.Faults(), std::vector<std::string> {});
}

TEST(TextFitCheck, ALabelShrinksItsTextToItsBoxOrBreaksItIntoLines)
{
    Scene scene;
    Label& label = scene.label;
    const auto Faults = [&] { return scene.Faults(); };
    const std::string figure = "9223372036854775807";
    label.SetFont({ FontFamily::Sans, 13.5, FontWeight::Bold });
    label.Move(10, 10, 180, 24);
    label.SetCaption(figure);
    ASSERT_EQ(Faults().size(), 1u) << "too wide at its own size";
    label.SetFitting(TextFitting::ShrinkToFit);
    EXPECT_EQ(Faults(), std::vector<std::string> {});
    EXPECT_LT(label.DrawnFont().pointSize, 13.5);
    EXPECT_GE(label.DrawnFont().pointSize, Label::kSmallestPoints);
    EXPECT_EQ(label.Caption(), figure) << "the caption is what it was set to";
    label.SetCaption("12");
    EXPECT_EQ(label.DrawnFont().pointSize, 13.5) << "a text that fits keeps the label's size";

    // Past the smallest size it is cut, and the check says so.
    label.Move(10, 10, 30, 24);
    label.SetCaption(figure);
    EXPECT_EQ(label.DrawnFont().pointSize, Label::kSmallestPoints);
    EXPECT_EQ(Faults().size(), 1u);

    // Broken at spaces into lines, as many as the label is high.
    label.SetFont({});
    label.SetFitting(TextFitting::WordWrap);
    label.SetCaption("The recorded wins are not what these reels pay");
    label.Move(10, 10, 120, 60);
    EXPECT_EQ(Faults(), std::vector<std::string> {});
    EXPECT_GE(label.PlacedTexts().size(), 2u);
    label.Move(10, 10, 120, 14);
    EXPECT_FALSE(Faults().empty()) << "the lines below the label's box";
}

} // namespace
} // namespace velmora

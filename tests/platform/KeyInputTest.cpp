// Keys through the host's input: which window a key reaches, a key that stands for a click being
// refused wherever that click would be, the message box's keys, the sound switch of the loop, and
// a transparent picture button.

#include "platform/CommandButton.h"
#include "platform/EventLoop.h"
#include "platform/HeadlessHost.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Runs the event loop against a HeadlessHost, so windows, keys, sounds and drawing can be checked
// without a display. The routing tests hand key events straight to the loop, while the modal tests
// first queue timed keys on the host and then run the loop until it returns. A key travels from
// the loop to a window's onKey handler, which may pass it on through ClickFromKey; that call
// answers whether the click took place. Windows are built on a loop and the loop on a host, so
// each test creates them in that order. The last two tests read what the host recorded and the
// pixels of the composed frame.
std::filesystem::path FontDir() { return std::filesystem::path(VELMORA_SOURCE_DIR) / "assets" / "fonts"; }

TEST(KeyLetters, EveryLetterInEitherCaseIsItsKey)
{
    EXPECT_EQ(LetterKey('a'), Key::A);
    EXPECT_EQ(LetterKey('A'), Key::A);
    EXPECT_EQ(LetterKey('z'), Key::Z);
    EXPECT_EQ(LetterKey('M'), Key::M);
    // Digits and spaces are not letters, so they come back as Key::Other.
    EXPECT_EQ(LetterKey('1'), Key::Other);
    EXPECT_EQ(LetterKey(' '), Key::Other);
}

// Two windows, the front one covering the right half of the back one; each has a button and
// answers the key named after it by clicking it, recording what reached it.
class KeyRouting : public ::testing::Test {
public:
    KeyRouting()
    {
        // The front window covers x from 400 up, so coveredButton at 600 to 679 lies under it
        // while backButton at 100 to 179 stays clear. A button's position counts from its window:
        // frontButton at 50 appears at 450 on the screen.
        back.Move(0, 0, 800, 600);
        backButton.Move(100, 100, 80, 30);
        coveredButton.Move(600, 100, 80, 30);
        front.Move(400, 0, 400, 600);
        frontButton.Move(50, 300, 80, 30);
        backButton.onClick = [this] { clicked.push_back("back"); };
        coveredButton.onClick = [this] { clicked.push_back("covered"); };
        frontButton.onClick = [this] { clicked.push_back("front"); };
        back.onKey = [this](Key key) {
            // Recorded before the key is looked at, so heard also lists keys the window has no use
            // for.
            heard.push_back("back");
            if (key == Key::B)
                return loop.ClickFromKey(backButton);
            if (key == Key::C)
                return loop.ClickFromKey(coveredButton);
            return false;
        };
        front.onKey = [this](Key key) {
            heard.push_back("front");
            // The click is tried for F alone, and a refused click makes the handler answer false
            // just like an unused key.
            return key == Key::F && loop.ClickFromKey(frontButton);
        };
        // The order decides the stacking: the window shown last is in front.
        back.Show();
        front.Show();
    }

    void Press(Key key) { loop.Dispatch({ InputKind::KeyDown, 0, 0, key }); }

    // Members are built in this order and destroyed in reverse, so the loop finds its host, each
    // window its loop and each button its window, and none outlives what it was built on.
    HeadlessHost host;
    EventLoop loop { host, FontDir() };
    Window back { loop, "back" };
    CommandButton backButton { &back, "B" };
    CommandButton coveredButton { &back, "C" };
    Window front { loop, "front" };
    CommandButton frontButton { &front, "F" };
    std::vector<std::string> clicked;
    std::vector<std::string> heard;
};

TEST_F(KeyRouting, OnlyTheWindowInFrontHearsAKeyEvenOneItHasNoUseFor)
{
    Press(Key::F);
    EXPECT_EQ(heard, (std::vector<std::string> { "front" }));
    EXPECT_EQ(clicked, (std::vector<std::string> { "front" }));

    // The back window's own key, its button uncovered: the window in front has the keys.
    heard.clear();
    clicked.clear();
    Press(Key::B);
    EXPECT_EQ(heard, (std::vector<std::string> { "front" }));
    EXPECT_TRUE(clicked.empty());

    // With the front window hidden the back one is in front.
    front.Hide();
    heard.clear();
    Press(Key::B);
    EXPECT_EQ(heard, (std::vector<std::string> { "back" }));
    EXPECT_EQ(clicked, (std::vector<std::string> { "back" }));

    // Shown again, it is in front again; a window shown later comes in front of it.
    heard.clear();
    front.Show();
    Press(Key::Z);
    // The back window was visible all along; showing it again still brings it to the front, so the
    // second Z reaches it.
    back.Show();
    Press(Key::Z);
    EXPECT_EQ(heard, (std::vector<std::string> { "front", "back" }));
}

TEST_F(KeyRouting, AKeyClickIsRefusedWhereAMouseClickWouldBe)
{
    struct Case {
        const char* name;
        std::function<void(KeyRouting&)> setUp;
        // A pointer to member lets the table name a button without a fixture object; the loop
        // below applies it to the running one.
        CommandButton KeyRouting::*button;
        bool clicks;
    };
    const std::vector<Case> cases {
        { "shown and uncovered", [](KeyRouting&) {}, &KeyRouting::backButton, true },
        { "covered by the front window", [](KeyRouting&) {}, &KeyRouting::coveredButton, false },
        { "uncovered once the front window hides", [](KeyRouting& t) { t.front.Hide(); }, &KeyRouting::coveredButton,
            true },
        { "hidden", [](KeyRouting& t) { t.backButton.SetVisible(false); }, &KeyRouting::backButton, false },
        { "disabled", [](KeyRouting& t) { t.backButton.SetEnabled(false); }, &KeyRouting::backButton, false },
        { "in a disabled window", [](KeyRouting& t) { t.back.SetEnabled(false); }, &KeyRouting::backButton, false },
    };
    for (const Case& c : cases) {
        KeyRouting& t = *this;
        // The cases share one fixture, so whatever an earlier setUp changed is put back first.
        // Without this, the front window hidden by the third case would stay hidden for the later
        // ones.
        t.front.Show();
        t.back.SetEnabled(true);
        t.backButton.SetVisible(true);
        t.backButton.SetEnabled(true);
        c.setUp(t);
        t.clicked.clear();
        // The return value and the handler must agree: a refusal answers false and leaves clicked
        // empty, a success answers true and runs onClick once.
        EXPECT_EQ(t.loop.ClickFromKey(t.*c.button), c.clicks) << c.name;
        EXPECT_EQ(t.clicked.size(), c.clicks ? 1u : 0u) << c.name;
    }
}

TEST_F(KeyRouting, AModalWindowTakesEveryKey)
{
    Window modal(loop, "modal");
    // The window ends at pixel 99 and backButton starts at 100, so the button is not covered; B
    // must be kept away by the window being modal.
    modal.Move(0, 0, 100, 100);
    std::vector<Key> modalKeys;
    modal.onKey = [&](Key key) {
        modalKeys.push_back(key);
        if (key == Key::Escape)
            modal.Hide();
        return false; // unused keys still go nowhere else
    };
    // The keys are queued beforehand because ShowModal keeps control until it is done. The later
    // time puts Escape after B, so B arrives while the window is still open.
    host.PressKey(host.Now() + kMillisecond, Key::B);
    host.PressKey(host.Now() + 2 * kMillisecond, Key::Escape);
    modal.ShowModal();
    EXPECT_EQ(modalKeys, (std::vector<Key> { Key::B, Key::Escape }));
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(clicked.empty());
}

struct BoxCase {
    const char* name;
    MessageBoxButtons buttons;
    Key key;
    // Where this is false the answer below is only a filler and is not compared.
    bool closes;
    MessageBoxResult answer;
};

class MessageBoxKeys : public ::testing::TestWithParam<BoxCase> { };

TEST_P(MessageBoxKeys, EnterSaysYesEscapeSaysNo)
{
    const BoxCase c = GetParam();
    HeadlessHost host;
    EventLoop loop(host, FontDir());
    MessageBox box(loop, { "Velmora", "Take out 100 credits?", c.buttons });
    host.PressKey(kMillisecond, c.key);
    // The loop returns once nothing is left to happen, closed or not.
    loop.RunModal(box);
    // Visibility is what tells a box closed by the key from one left open when the loop ran out of
    // events.
    EXPECT_EQ(!box.Visible(), c.closes);
    if (c.closes) {
        EXPECT_EQ(box.Result(), c.answer);
    }
}

// The case names become part of the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Keys, MessageBoxKeys,
    ::testing::Values(BoxCase { "YesNoEnter", MessageBoxButtons::YesNo, Key::Enter, true, MessageBoxResult::Yes },
        BoxCase { "YesNoEscape", MessageBoxButtons::YesNo, Key::Escape, true, MessageBoxResult::No },
        BoxCase { "YesNoSpace", MessageBoxButtons::YesNo, Key::Space, false, MessageBoxResult::No },
        BoxCase { "OkEnter", MessageBoxButtons::Ok, Key::Enter, true, MessageBoxResult::Ok },
        BoxCase { "OkEscape", MessageBoxButtons::Ok, Key::Escape, true, MessageBoxResult::Ok },
        BoxCase { "OkLetter", MessageBoxButtons::Ok, Key::Y, false, MessageBoxResult::Ok }),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(LoopSound, OffStartsNoSoundOnStartsThemAgain)
{
    HeadlessHost host;
    EventLoop loop(host, FontDir());
    EXPECT_TRUE(loop.SoundOn());
    loop.PlaySound("a.wav", MissingSound::Silent);
    loop.SetSoundOn(false);
    loop.PlaySound("b.wav", MissingSound::Silent);
    loop.SetSoundOn(true);
    loop.PlaySound("c.wav", MissingSound::PlayDefault);
    // Two sounds rather than three show that b.wav was dropped, not held back until sound came on
    // again. The assertion also guards the indexing below.
    ASSERT_EQ(host.Sounds().size(), 2u);
    EXPECT_EQ(host.Sounds()[0].fileName, "a.wav");
    EXPECT_EQ(host.Sounds()[1].fileName, "c.wav");
    EXPECT_EQ(host.Sounds()[1].missing, MissingSound::PlayDefault);
}

TEST(TransparentPictureButton, ShowsWhatLiesUnderItAroundAndThroughItsPicture)
{
    HeadlessHost host;
    EventLoop loop(host, FontDir());
    Window window(loop, "w");
    window.Move(0, 0, 800, 600);
    window.SetBackColor(Rgb(10, 20, 30));
    // A 4 x 4 picture, opaque red but for a transparent top-left pixel, in a 6 x 6 button.
    Surface pixels(4, 4, Rgb(255, 0, 0));
    // A pixel of 0 has alpha 0, which makes this corner transparent.
    pixels.Set(0, 0, 0);
    const Picture picture { Surface(pixels) };
    CommandButton plain(&window, {}, ButtonStyle::Graphical);
    CommandButton clear(&window, {}, ButtonStyle::Graphical);
    for (CommandButton* button : { &plain, &clear }) {
        button->SetPicture(picture);
        button->SetBorder(false);
    }
    // With no border, the 4 x 4 picture sits one pixel in from each edge of the 6 x 6 button. Its
    // transparent corner therefore lands on (11, 11) here and on (31, 11) in the other button.
    plain.Move(10, 10, 6, 6);
    clear.Move(30, 10, 6, 6);
    clear.SetTransparent(true);
    window.Show();
    const Surface& frame = loop.ComposeFrame();
    // The mask drops the alpha byte, so only colours are compared.
    const Pixel back = Rgb(10, 20, 30) & 0xFFFFFF;
    const Pixel face = Rgb(212, 208, 200) & 0xFFFFFF;
    EXPECT_EQ(frame.At(10, 10) & 0xFFFFFF, face) << "the plain button paints its face around the picture";
    EXPECT_EQ(frame.At(11, 11) & 0xFFFFFF, face) << "and under the transparent pixel";
    EXPECT_EQ(frame.At(30, 10) & 0xFFFFFF, back) << "the transparent one shows the window there";
    EXPECT_EQ(frame.At(31, 11) & 0xFFFFFF, back);
    EXPECT_EQ(frame.At(32, 12) & 0xFFFFFF, Rgb(255, 0, 0) & 0xFFFFFF) << "and its picture";
}

} // namespace
} // namespace velmora

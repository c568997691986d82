// What helps a player beyond the rules: the hints where the game would otherwise be silent (no
// credits, a stake the credits cannot cover, a lost gamble), the sound switch and the tidy edges
// (the percentage, the picture buttons, the score card's exit button, the menu's amount).

#include "app/GameWindowRig.h"
#include "assets/AssetNames.h"
#include "game/SoundSetting.h"
#include "operator/ScoreCardPainter.h"
#include "operator/ScoreCardWindow.h"
#include "platform/Frame.h"
#include "platform/OptionButton.h"
#include "platform/SeededRandom.h"
#include "reelview/SymbolPictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

namespace velmora {
namespace {

using test::FindSeed;
using test::GameWindowRig;
using test::PredictedGame;

// Both rectangles must be in the same coordinates, so the callers pass the screen rectangle of
// each control.
bool Overlap(Rect a, Rect b) { return !Intersect(a, b).IsEmpty(); }

// ---- No credits ---------------------------------------------------------------------------

TEST(AddCreditsHint, ShowsAtNoCreditsBetweenGamesInTheCreditsTypeOnly)
{
    // A first game at 1 line and 1 credit that wins nothing: it plays the last credit away.
    const std::uint64_t seed = FindSeed(
        [](const PredictedGame& game) { return SpinCredits(game.score, 1, 1) == 0 && game.score.scatterCount < 3; });
    // The seed holds only while nothing draws from the rig's outcome generator before the first
    // spin: the prediction replays five start stops and a row order from a fresh generator. The
    // rig has also run 60 ms of virtual time by now, so the window is already painted.
    GameWindowRig rig(seed);
    GameWindow& f = *rig.window;
    EXPECT_TRUE(f.addCreditsHint.ShownOnScreen()) << "a new machine has no credits";
    EXPECT_EQ(f.addCreditsHint.Caption(), "No credits: add credits from the Menu (M)");

    // In the game area, over neither the reels nor any figure, caption or button.
    const Rect hint = f.addCreditsHint.ScreenRect();
    // The intersection equals the hint only when the hint lies wholly inside the game area; a mere
    // overlap would give a smaller rectangle.
    EXPECT_TRUE(Intersect(hint, f.gameArea.ScreenRect()) == hint);
    for (Control* other : std::initializer_list<Control*> { &f.reelBox, &f.titlePicture, &f.creditsCaption,
             &f.creditsFigure, &f.returnCaption, &f.returnFigure, &f.percentCaption, &f.percentFigure, &f.percentSign,
             &f.stakeFigure, &f.stakeCaption, &f.winFigure, &f.winCaption, &f.menuButtonBox })
        EXPECT_FALSE(Overlap(hint, other->ScreenRect()))
            << "over the control at " << other->Left() << ", " << other->Top();
    for (int line = 1; line <= 9; ++line)
        EXPECT_FALSE(Overlap(hint, f.MarkerImage(line).ScreenRect()));

    // This goes through the operator menu and leaves it again, so the hint is checked with the
    // menu closed and the credits raised in the ordinary way.
    rig.AddCredits(1000);
    EXPECT_FALSE(f.addCreditsHint.Visible());
    // A single credit is exactly the stake of 1 line x 1, so the losing game takes it to 0. The
    // state is written behind the window's back, which is why FiguresChanged has to follow.
    rig.S().credits = 1;
    f.FiguresChanged();
    ASSERT_TRUE(rig.PlayWholeGame(1));
    EXPECT_EQ(rig.S().credits, 0);
    EXPECT_TRUE(f.addCreditsHint.Visible()) << "the last credit was played away";

    // No FiguresChanged follows here or after the switch back: the change of game type has to
    // bring the hint up to date by itself.
    f.GetMachine().SetGameType(GameType::Percent);
    EXPECT_FALSE(f.addCreditsHint.Visible()) << "the Percent type has no credits to add";
    f.GetMachine().SetGameType(GameType::Credits);
    EXPECT_TRUE(f.addCreditsHint.Visible());
}

// The hint depends on more than the credit figure: a win not yet taken also counts as something to
// play with.
TEST(AddCreditsHint, APendingWinIsStillSomethingToPlayWith)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    // The credits of a new rig are still 0, so the pending 5 alone must hide the hint.
    rig.S().pendingWin = 5;
    f.FiguresChanged();
    EXPECT_FALSE(f.addCreditsHint.Visible());
}

// ---- A stake the credits cannot cover -------------------------------------------------------

TEST(StakeShortLine, SaysTheStakeUntilCreditsCoverItAndNotWhenTheMenuIsOpenedAsUsual)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    // 100 is below the stake of 180, and one later step of 100 is enough to pass it.
    rig.S().credits = 100;
    // The lines come first because the bet button is what tries to start the game, with the lines
    // chosen by then.
    f.LinesButton(5).PerformClick();
    f.BetButton(5).PerformClick(); // 9 x 20 = 180
    // Nothing has clicked the menu button: the bet that could not be covered opened the menu.
    ASSERT_NE(f.Menu(), nullptr);
    OperatorMenu& menu = *f.Menu();
    ASSERT_TRUE(menu.Visible());
    ASSERT_TRUE(menu.ShortfallLabel().ShownOnScreen());
    EXPECT_EQ(menu.ShortfallLabel().Caption(), "Not enough credits for 9 lines x 20 = 180");
    const Font* font = rig.loop.Fonts().Get(menu.ShortfallLabel().GetFont());
    ASSERT_NE(font, nullptr);
    // The caption is measured in the label's own font, so a longer text or a larger font that no
    // longer fits fails here.
    EXPECT_LE(font->Measure(menu.ShortfallLabel().Caption()).width, menu.ShortfallLabel().Width()) << "one line";

    // The amount is taken down to 0 and then up one step, so exactly 100 is added whatever the
    // menu held when it opened.
    menu.IncrementOption(1).PerformClick(); // 100 at a time
    menu.AmountDownButton().PerformClick();
    while (menu.Amount() > 0)
        menu.AmountDownButton().PerformClick();
    menu.AmountUpButton().PerformClick();   // 100
    menu.AddCreditsButton().PerformClick(); // 100 + 100 = 200: the stake is covered
    // The menu is still open here: the line must go as soon as the credits are added, not at the
    // next opening.
    EXPECT_FALSE(menu.ShortfallLabel().Visible()) << "the credits now cover the stake";

    menu.ExitButton().PerformClick();
    // With 0 credits no stake can be covered, so the line's absence below comes from how the menu
    // was opened and not from the credits. The reference taken earlier is still used, which relies
    // on the menu window being kept after its exit.
    rig.S().credits = 0;
    f.menuButton.PerformClick();
    EXPECT_TRUE(menu.Visible());
    EXPECT_FALSE(menu.ShortfallLabel().Visible()) << "opened from the Menu button it says nothing of a stake";
}

// ---- A lost gamble --------------------------------------------------------------------------

TEST(LostGamble, TheDoubleUpSaysSoWhileTheCardShowsAndThenCloses)
{
    // The first game must win 2 to 49 credits at 1 line and 1 credit, with fewer than three
    // scatters, so that there is a win to gamble.
    const std::uint64_t seed = FindSeed([](const PredictedGame& game) {
        const std::int64_t win = SpinCredits(game.score, 1, 1);
        return win > 1 && win < 50 && game.score.scatterCount < 3;
    });
    GameWindowRig rig(seed);
    GameWindow& f = *rig.window;
    rig.S().credits = 10;
    ASSERT_TRUE(rig.PlayWholeGame(1));
    f.doubleUpButton.PerformClick();
    DoubleUpWindow* window = f.DoubleUp();
    ASSERT_TRUE(window && window->Visible());
    EXPECT_FALSE(window->gambleLostCaption.Visible());

    // The next draw of the one generator is the card: bet on the other colour.
    SeededRandom peek = rig.random;
    // The peek is a copy, so drawing from it leaves the rig's own generator where it was and the
    // window later draws this same suit. A further draw between here and the gamble would break
    // the prediction.
    const int suit = DrawCardSuit(peek);
    CommandButton& wrong = ColourOf(suit) == kRed ? window->blackButton : window->redButton;
    const Rect r = wrong.ScreenRect();
    const Nanoseconds t0 = rig.Now();
    // The click is queued with the host and handled once RunFor runs the loop, which leaves time
    // to set up the probe. Both are timed from t0.
    rig.host.Click(t0, r.x + r.w / 2, r.y + r.h / 2);

    // The probe notes its findings here because the window has closed again by the time RunFor
    // returns. If the probe never ran, this would stay false and fail the test, which also guards
    // the check on the win caption.
    bool lostShownWithTheCard = false;
    bool winShown = false;
    // 1500 ms falls within the two seconds for which the result shows, while the 3000 ms run below
    // ends well after them.
    rig.probe.At(t0 + GameWindowRig::Ms(1500), [&] {
        lostShownWithTheCard
            = window->Visible() && window->gambleLostCaption.ShownOnScreen() && window->CardFace(suit).ShownOnScreen();
        winShown = window->youWinCaption.Visible();
    });
    rig.RunFor(3000);
    EXPECT_TRUE(lostShownWithTheCard);
    EXPECT_FALSE(winShown);
    EXPECT_FALSE(window->Visible()) << "closed after its two seconds";
    EXPECT_FALSE(window->gambleLostCaption.Visible()) << "and the next gamble starts without it";
    // The whole win was at stake, so a lost gamble leaves nothing pending.
    EXPECT_EQ(rig.S().pendingWin, 0);
    // Inside the screen, clear of the card and the choice buttons.
    const Rect lost = window->gambleLostCaption.ScreenRect();
    EXPECT_FALSE(Overlap(lost, window->backCard.ScreenRect()));
    EXPECT_FALSE(Overlap(lost, window->redButton.ScreenRect()));
    EXPECT_FALSE(Overlap(lost, window->takeWinButton.ScreenRect()));
}

// ---- The sound switch -------------------------------------------------------------------------

TEST(SoundSwitch, OffPlaysNothingIsKeptAndTheMenuShowsAndChangesIt)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    rig.S().credits = 10;
    ASSERT_TRUE(rig.loop.SoundOn());
    ASSERT_TRUE(rig.PlayWholeGame(1));
    // The host keeps a list of the sounds played, so an unchanged length after the next game means
    // that nothing was played in it.
    const std::size_t sounds = rig.host.Sounds().size();
    // At least five, not exactly five, since a game may play other sounds besides the reel stops.
    EXPECT_GE(sounds, 5u) << "a spin stops its five reels aloud";

    // The key press waits in the host until the loop runs; 5 ms of virtual time is enough for it
    // to be handled.
    rig.host.PressKey(rig.Now(), Key::V);
    rig.RunFor(5);
    EXPECT_FALSE(rig.loop.SoundOn());
    // The "?" differs from both stored words, so it cannot be taken for a setting that was
    // written.
    EXPECT_EQ(rig.store.Read(kMeterApplication, kOptionsSection, kSoundKey, "?"), "off");
    ASSERT_TRUE(rig.PlayWholeGame(1));
    EXPECT_EQ(rig.host.Sounds().size(), sounds) << "no sound with the sound off";

    // The meters' keys are where they were.
    EXPECT_EQ(rig.Meter(CreditMeters::kCredPlayed), 2);

    f.menuButton.PerformClick();
    OperatorMenu& menu = *f.Menu();
    // The sound was switched off by key before the menu opened, so the options must take their
    // state from the current setting.
    EXPECT_TRUE(menu.SoundOffOption().Value());
    EXPECT_FALSE(menu.SoundOnOption().Value());
    // The choice takes effect and is stored at once, without running the loop or leaving the menu.
    menu.SoundOnOption().PerformClick();
    EXPECT_TRUE(rig.loop.SoundOn());
    EXPECT_EQ(rig.store.Read(kMeterApplication, kOptionsSection, kSoundKey, "?"), "on");
    // The key while the menu is open: the menu follows.
    rig.host.PressKey(rig.Now(), Key::V);
    rig.RunFor(5);
    EXPECT_TRUE(menu.SoundOffOption().Value());
    menu.ExitButton().PerformClick();

    // The next run on the same settings starts with the sound off.
    HeadlessHost host;
    // Host and loop are new and only the store is shared, so the stored word alone can carry over
    // the "off" left by the last key press.
    EventLoop loop(host, test::kAssetFolder / "fonts");
    // Constructing the switch is the whole step: it reads the store and sets the sound of the loop
    // it is given.
    SoundSwitch again(loop, rig.store);
    EXPECT_FALSE(loop.SoundOn());
}

// Key, side button and menu options all change one setting, and each way of changing it must show
// in the others.
TEST(SoundSwitch, TheMainWindowShowsItsStateAndAClickOnItSwitchesIt)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    const auto shows = [&](const char* caption) {
        EXPECT_TRUE(f.soundButton.ShownOnScreen());
        EXPECT_EQ(f.soundButton.Caption(), caption);
    };
    shows("Sound: on");
    // Clear of the other side buttons and of the game area's controls.
    for (Control* other : std::initializer_list<Control*> { &f.autoplayButton, &f.scoreCardButton, &f.quitButton,
             &f.reelBox, &f.doubleUpButton, &f.BetButton(5), &f.LinesButton(5) })
        EXPECT_FALSE(Overlap(f.soundButton.ScreenRect(), other->ScreenRect()));

    rig.host.PressKey(rig.Now(), Key::V);
    rig.RunFor(5);
    shows("Sound: off");
    EXPECT_FALSE(rig.loop.SoundOn());

    // This click travels through the host's input and the loop, so it also needs the button to be
    // reachable at its place on the screen; PerformClick would skip that.
    test::Click(rig, f.soundButton);
    shows("Sound: on");
    EXPECT_TRUE(rig.loop.SoundOn());
    EXPECT_EQ(rig.store.Read(kMeterApplication, kOptionsSection, kSoundKey, "?"), "on");

    // The menu's choice and the button follow each other.
    f.menuButton.PerformClick();
    // The menu stays open from here on, so the later click on the main window's button also shows
    // that the button still works beside the menu.
    f.Menu()->SoundOffOption().PerformClick();
    shows("Sound: off");
    test::Click(rig, f.soundButton);
    EXPECT_TRUE(f.Menu()->SoundOnOption().Value());

    // A run that starts with the sound kept off says so at once.
    ASSERT_TRUE(WriteSoundOn(rig.store, false));
    // Unlike the rig, this helper runs no virtual time after creating the window, so the caption
    // must be right from creation itself.
    const test::GameOnFolder again(rig.store.Folder());
    EXPECT_EQ(again.window->soundButton.Caption(), "Sound: off");
}

TEST(SoundSwitch, AValueNeitherOnNorOffReadsOnAndTheFileIsKeptAsideBeforeItIsReplaced)
{
    test::ScratchFolder folder;
    FileSettingsStore store(folder.Path());
    // A meter goes into the same file first, to show later that replacing the damaged sound word
    // leaves its neighbours alone.
    ASSERT_TRUE(store.Write(kMeterApplication, kMeterSection, CreditMeters::kCredIn, "500"));
    struct ReadCase {
        const char* text;
        bool on;
    };
    // Case and surrounding spaces do not matter, and an empty or unknown word reads as on. "loud"
    // must stay last: it is the value left in the file for the replacement below.
    for (const ReadCase c : { ReadCase { "off", false }, ReadCase { " OFF ", false }, ReadCase { "On", true },
             ReadCase { "", true }, ReadCase { "loud", true } }) {
        ASSERT_TRUE(store.Write(kMeterApplication, kOptionsSection, kSoundKey, c.text));
        EXPECT_EQ(ReadSoundOn(store), c.on) << "\"" << c.text << "\"";
    }
    // "loud" is there: replacing it keeps the file as it was aside, and the meters.
    ASSERT_TRUE(WriteSoundOn(store, false));
    EXPECT_FALSE(ReadSoundOn(store));
    EXPECT_EQ(store.Read(kMeterApplication, kMeterSection, CreditMeters::kCredIn, "?"), "500");
    int copies = 0;
    // A search limited to position 0 is a test for the prefix; the result adds 1 for each copy.
    // The rest of the name is left open.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        copies += entry.path().filename().string().rfind("Velmora.ini.damaged-", 0) == 0;
    // One copy in total: replacing "loud" makes it, and the plain writes of the loop must not have
    // made copies of their own.
    EXPECT_EQ(copies, 1);
}

TEST(DamagedSettings, AFileSetAsideAtStartIsToldOverTheGameAndWhatCouldBeReadStays)
{
    test::ScratchFolder folder;
    const std::filesystem::path config = folder.Path() / "config";
    std::filesystem::create_directories(config);
    // A line with a control character cannot be read; the meters and the money around it can.
    std::ofstream(config / "Velmora.ini") << "[meters]\nCredIn=500\nCredOut=0\nCredPlayed=0\nCredWon=0\n\x01noise\n"
                                             "[machine]\nCredits=500\nPendingWin=0\nGambled=0\n";
    // Starts the game on the folder as main does; what the message boxes said, and the credits.
    const auto start = [&] {
        // Each call builds everything anew, so the folder is all that one start passes to the
        // next. The window is declared after the objects it is given, and so is destroyed before
        // them.
        HeadlessHost host(800, 600);
        EventLoop loop(host, test::kAssetFolder / "fonts");
        FileSettingsStore store(config);
        SeededRandom random(1);
        SeededRandom cosmetic(2);
        HostCounter counter(host);
        // The answer has to be scripted before the window is created, because the message box
        // comes up during creation.
        host.ScriptAnswer(MessageBoxResult::Ok);
        auto made = GameWindow::Create(loop, store, random, cosmetic, counter, test::kAssetFolder);
        if (!made)
            throw std::runtime_error(made.ErrorMessage());
        // The texts are copied out because the host that holds the boxes ends with this call.
        std::vector<std::string> said;
        for (const auto& box : host.MessageBoxes())
            said.push_back(box.request.text);
        return std::make_pair(said, (*made)->State().credits);
    };

    const auto [said, credits] = start();
    // This stops the test on a wrong count, since the first text is read next.
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind("Some settings could not be read as they were stored.", 0), 0u) << said[0];
    const std::string copy = (config / "Velmora.ini.damaged-").string();
    // The text is checked only as far as the fixed part of the copy's name, as what follows the
    // prefix is not fixed here.
    EXPECT_NE(said[0].find("settings file " + (config / "Velmora.ini").string()
                  + ": some lines could not be read; "
                    "the file was copied to "
                  + copy),
        std::string::npos)
        << said[0];
    // The credits stand after the unreadable line in the file, so reading has to go on past it to
    // find them.
    EXPECT_EQ(credits, 500);

    // The file was rewritten whole: the next start has nothing to say.
    const auto [saidNext, creditsNext] = start();
    // The first text is streamed only when the check fails, and then the list is not empty.
    EXPECT_TRUE(saidNext.empty()) << saidNext.front();
    EXPECT_EQ(creditsNext, 500);
}

// ---- Tidy edges ---------------------------------------------------------------------------------

struct PercentCase {
    double value;
    const char* shown;
};

// The caption is a rounded view of the percentage. It drops trailing zeros and gives up decimals
// when space is short, while the machine's value stays untouched.
TEST(PercentFigure, RoundedToTwoDecimalsRightAgainstItsSignTheValueKeptExact)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    f.GetMachine().SetGameType(GameType::Percent);
    const Font* font = rig.loop.Fonts().Get(f.percentFigure.GetFont());
    ASSERT_NE(font, nullptr);
    // 99.999 rounds to 100.00 and shows as "100", and 12.5 gets no added zero. 84.445001 lies just
    // above the half, so its rounding does not hang on how 84.445 is held in binary.
    for (const PercentCase c :
        { PercentCase { 84.444444444, "84.44" }, PercentCase { 84.445001, "84.45" }, PercentCase { 12.5, "12.5" },
            PercentCase { 90, "90" }, PercentCase { 99.999, "100" }, PercentCase { 0.004, "0" },
            PercentCase { 0.0051, "0.01" }, PercentCase { 104.16666, "104.2" } }) { // above 100 only one decimal fits
        rig.S().percent = c.value;
        f.FiguresChanged();
        EXPECT_EQ(f.percentFigure.Caption(), c.shown) << c.value;
        // An exact comparison of doubles is right here: the value must be the very one stored, not
        // one read back from the caption.
        EXPECT_EQ(rig.S().percent, c.value) << "the machine keeps the exact value";
    }
    // A figure too wide for two decimals loses decimals rather than being cut.
    rig.S().percent = 1234.5678;
    f.FiguresChanged();
    const std::string shown = f.percentFigure.Caption();
    EXPECT_LE(font->Measure(shown).width, f.percentFigure.Width()) << shown;
    // The tolerance tells rounding from cutting: "1235" is off by 0.4322 and passes, while "1234"
    // is off by 0.5678 and fails.
    EXPECT_NEAR(std::strtod(shown.c_str(), nullptr), 1234.5678, 0.5) << shown;
    // Clear of its caption.
    EXPECT_LT(f.percentCaption.Left() + f.percentCaption.Width(), f.percentFigure.Left());
    EXPECT_EQ(f.percentFigure.GetAlignment(), Alignment::Right);
    // With right alignment and touching edges the last digit stays beside the sign, however short
    // the figure is.
    EXPECT_EQ(f.percentFigure.Left() + f.percentFigure.Width(), f.percentSign.Left());
}

TEST(PictureButtons, FillTheirButtonsAndShowTheGameBehindTheirTransparentCorners)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    rig.S().doubleUpOffer = 10;
    // The double-up button is shown only with an offer, so one is set up before the frame is
    // painted and its pixels are read.
    f.ShowDoubleUpOffer(true);
    // The frame must be painted again after the offer appears; LastFrame would otherwise still
    // hold the earlier picture.
    rig.RunFor(50);
    const Surface& frame = rig.host.LastFrame();
    for (CommandButton* button : { &f.autoplayButton, &f.scoreCardButton, &f.menuButton, &f.doubleUpButton }) {
        const Surface& picture = button->GetPicture().Pixels();
        // Equal sizes are required before going on, because the loops use picture coordinates as
        // offsets into the button on the screen.
        ASSERT_EQ(button->Width(), picture.Width()) << "the picture fills its button";
        ASSERT_EQ(button->Height(), picture.Height());
        EXPECT_TRUE(button->Transparent());
        const Rect r = button->ScreenRect();
        int transparent = 0;
        int wrong = 0;
        for (int y = 0; y < picture.Height(); ++y) {
            for (int x = 0; x < picture.Width(); ++x) {
                // Only fully transparent pixels must show the plain background; partly transparent
                // ones at the edge would blend with it.
                if (AlphaOf(picture.At(x, y)) != 0)
                    continue;
                ++transparent;
                // The mask leaves out the top byte, so only the colour is compared. Misses are
                // counted to give one message per button instead of one per pixel.
                wrong += (frame.At(r.x + x, r.y + y) & 0xFFFFFF) != (GameWindow::kBackColor & 0xFFFFFF);
            }
        }
        // Without this, a picture with no transparent pixels would pass the next check with
        // nothing compared.
        EXPECT_GT(transparent, 0) << "the picture at " << r.x << ", " << r.y << " has rounded corners";
        EXPECT_EQ(wrong, 0) << "pixels of the button at " << r.x << ", " << r.y << " not showing the background";
    }
}

TEST(ScoreCardEdges, TheExitButtonAndTheKeysLineLieInsideTheCard)
{
    HeadlessHost host;
    EventLoop loop(host, test::kAssetFolder / "fonts");
    auto symbols = LoadSymbolPictures(test::kAssetFolder);
    ASSERT_TRUE(symbols) << symbols.ErrorMessage();
    const Picture title = *Picture::Load(test::kAssetFolder / assets::kTitle.path);
    auto card = ScoreCardWindow::Create(loop, ScoreCardWindow::PaintCard(loop, symbols.Value(), title));
    // The bounds are relative to the card window, so they can be compared with the painter's own
    // coordinates.
    const Rect exit = card->exitButton.Bounds();
    EXPECT_LE(exit.x + exit.w, ScoreCardPainter::kWidth - 8) << "inside the card's gold frame";
    EXPECT_LE(exit.y + exit.h, ScoreCardPainter::kHeight - 8);

    // A second painter with the same pictures is used for its record of the texts drawn, which is
    // read after Paint has run.
    ScoreCardPainter painter(loop.Fonts(), symbols.Value(), title);
    painter.Paint();
    int found = 0;
    for (const ScoreCardPainter::DrawnText& text : painter.Texts()) {
        if (text.text != ScoreCardPainter::kKeysLine)
            continue;
        ++found;
        const Font* font = loop.Fonts().Get(text.font);
        ASSERT_NE(font, nullptr);
        const TextSize size = font->Measure(text.text);
        EXPECT_LT(text.x + size.width, exit.x) << "one line, left of the exit button";
        EXPECT_LE(text.y + size.height, ScoreCardPainter::kHeight - 8);
        // Below everything else drawn on the card.
        for (const ScoreCardPainter::DrawnText& other : painter.Texts()) {
            // Entries are told apart by address, so the line is not compared with itself. Every
            // other text must start higher up.
            if (&other != &text) {
                EXPECT_LT(other.y, text.y) << other.text;
            }
        }
    }
    // The checks above run only if the line is found, so it has to turn up, and just once.
    EXPECT_EQ(found, 1);
    // The spaces around single letters keep them from matching inside a word: " A " needs the
    // letter to stand alone.
    for (const char* key : { "Space", "Enter", " A ", " M ", " P ", " G ", " V ", "Esc", "R B H D S C, T" })
        EXPECT_NE(std::string(ScoreCardPainter::kKeysLine).find(key), std::string::npos) << key;
}

TEST(MenuEdges, TheAmountIsClearOfAddCreditsAndEveryControlInside)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    f.menuButton.PerformClick();
    OperatorMenu& menu = *f.Menu();
    EXPECT_FALSE(Overlap(menu.AmountLabel().ScreenRect(), menu.AddCreditsButton().ScreenRect()));
    EXPECT_FALSE(Overlap(menu.AmountLabel().ScreenRect(), menu.AmountUpButton().ScreenRect()));
    const Font* font = rig.loop.Fonts().Get(menu.AmountLabel().GetFont());
    ASSERT_NE(font, nullptr);
    // The sample text is measured directly, without stepping the menu up to such an amount.
    EXPECT_LE(font->Measure("999000").width, menu.AmountLabel().Width()) << "a large amount still fits";

    const Rect client = menu.ClientRect();
    // The shortfall line is hidden when the menu is opened this way, but its place is fixed and
    // must be right before it is needed.
    for (Control* control : std::initializer_list<Control*> { &menu.SoundFrame(), &menu.SoundOnOption(),
             &menu.SoundOffOption(), &menu.ShortfallLabel(), &menu.ExitButton(), &menu.CreditsFrame() }) {
        const Rect r = control->ScreenRect();
        EXPECT_TRUE(Intersect(r, client) == r) << "control at " << control->Left() << ", " << control->Top();
    }
    for (Control* control : std::initializer_list<Control*> { &menu.SoundFrame(), &menu.ShortfallLabel() })
        EXPECT_FALSE(Overlap(control->ScreenRect(), menu.ExitButton().ScreenRect()));
    EXPECT_FALSE(Overlap(menu.SoundFrame().ScreenRect(), menu.CreditsFrame().ScreenRect()));
    EXPECT_FALSE(Overlap(menu.SoundFrame().ScreenRect(), menu.ShortfallLabel().ScreenRect()));
}

} // namespace
} // namespace velmora

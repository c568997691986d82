/*
 * Shows the journal's games one at a time, as reels with their win lines and as columns of
 * figures. Open reads the journal and starts at the newest game; Step moves through the copy in
 * m_games, and a timer calls Follow, which reloads when the journal's change count differs from
 * m_journalSeen. Each of these ends in ShowGame, which fills the labels from DescribeRecalledGame
 * and has DrawReels paint the box. m_shown indexes m_games and is kept in range, or at 0 when
 * there are no games.
 */
#include "operator/LastGamesWindow.h"

#include "operator/LastGamesText.h"
#include "paytable/PayMath.h"
#include "reelview/ReelBox.h"

#include <algorithm>
#include <optional>

namespace velmora {

namespace {

constexpr FontStyle kFigureFont { FontFamily::Sans, 9.75, FontWeight::Normal };
constexpr FontStyle kBoldFigureFont { FontFamily::Sans, 9.75, FontWeight::Bold };
constexpr FontStyle kNoGamesFont { FontFamily::Sans, 13.5, FontWeight::Bold };
constexpr Pixel kNoteColour = Rgb(160, 0, 0);
constexpr int kFollowMilliseconds = 250;

constexpr int kMargin = 8;
constexpr int kFiguresTop = kMargin + kReelBoxHeight + 10;
constexpr int kRowHeight = 18;
// The button row starts 34 pixels above the client area's bottom edge, at 526.
constexpr int kButtonsTop = LastGamesWindow::kClientHeight - 34;

void Place(Label& label, const FontStyle& font, int left, int top, int width, int height)
{
    label.SetFont(font);
    label.Move(left, top, width, height);
}

} // namespace

// Members are built in the order the class declares them, not the order of this list. m_spin is
// given reelBox, m_cosmetic, m_counter and m_symbols, so it must stay declared after them.
LastGamesWindow::LastGamesWindow(EventLoop& loop, Machine& machine, const SymbolPictures& symbols)
    : Window(loop, "Last Games", WindowFrame::Titled)
    , reelBox(this, kReelBoxBackColour)
    , noGamesLabel(this, "No games have been recorded yet")
    , timeLabel(this)
    , typeLabel(this)
    , wagerLabel(this)
    , totalLabel(this)
    , noteLabel(this)
    , lineWinsLabel(this)
    , moreLineWinsLabel(this)
    , scatterLabel(this)
    , gambleLabel(this)
    , choseHeading(this, "chose")
    , drewHeading(this, "drew")
    , cardNumbersLabel(this)
    , cardChoicesLabel(this)
    , cardSuitsLabel(this)
    , cardOutcomesLabel(this)
    , gambleEndLabel(this)
    , positionLabel(this)
    , newerButton(this, "<  Newer")
    , olderButton(this, "Older  >")
    , closeButton(this, "Close")
    , m_machine(machine)
    , m_symbols(symbols)
    , m_counter(loop.GetHost())
    , m_spin(loop, reelBox, m_cosmetic, m_counter, m_symbols, SpinLoop::Hooks {})
    , m_followTimer(*this, kFollowMilliseconds, [this] { Follow(); })
{
    // The window's size is the client area plus whatever title bar and frame the toolkit draws.
    SetSize(kClientWidth, kClientHeight);
    // The first SetSize gives a window whose frame can be measured: outer size less client size is
    // what the frame takes. The second adds that, so the client area comes to 744 x 560.
    SetSize(kClientWidth + (Width() - ClientWidth()), kClientHeight + (Height() - ClientHeight()));
    Move((kGameAreaWidth - Width()) / 2, (kGameAreaHeight - Height()) / 2);

    // The box keeps what is drawn on it: a game's reels are drawn once, when it comes on view.
    reelBox.SetAutoRedraw(true);
    reelBox.Move(kMargin, kMargin, kReelBoxWidth, kReelBoxHeight);
    noGamesLabel.SetFont(kNoGamesFont);
    noGamesLabel.SetForeColor(Rgb(255, 255, 0));
    noGamesLabel.SetBackColor(kReelBoxBackColour);
    noGamesLabel.SetAlignment(Alignment::Center);
    noGamesLabel.Move(kMargin, kMargin + kReelBoxHeight / 2 - 14, kReelBoxWidth, 28);

    // Three columns under the reels: the game and its total, the lines that won, the double-up
    // (the widest, a table). Figures up to the 64-bit limit show whole: a line too wide for its
    // column is drawn smaller.
    constexpr int kColumn1Width = 232;
    constexpr int kColumn2Width = 200;
    constexpr int kColumn1 = kMargin;
    constexpr int kColumn2 = kColumn1 + kColumn1Width + kMargin;
    constexpr int kColumn3 = kColumn2 + kColumn2Width + kMargin;
    // The third column takes what is left: the columns start at 8, 248 and 456, which leaves 744 -
    // 8 - 456 = 280 pixels.
    constexpr int kColumn3Width = kClientWidth - kMargin - kColumn3;
    constexpr int kFiguresBottom = kButtonsTop - 2;
    Place(timeLabel, kBoldFigureFont, kColumn1, kFiguresTop, kColumn1Width, kRowHeight);
    Place(typeLabel, kFigureFont, kColumn1, kFiguresTop + kRowHeight, kColumn1Width, kRowHeight);
    Place(wagerLabel, kFigureFont, kColumn1, kFiguresTop + 2 * kRowHeight, kColumn1Width, kRowHeight);
    Place(totalLabel, kBoldFigureFont, kColumn1, kFiguresTop + 3 * kRowHeight, kColumn1Width, kRowHeight);
    // Up to three lines: both notes, the second broken in two.
    constexpr int kNoteTop = kFiguresTop + 4 * kRowHeight;
    Place(noteLabel, kBoldFigureFont, kColumn1, kNoteTop, kColumn1Width, kFiguresBottom - kNoteTop);
    noteLabel.SetForeColor(kNoteColour);
    noteLabel.SetFitting(TextFitting::WordWrap);
    // Two equal halves with a margin between them: (200 - 8) / 2 = 96 pixels each, the second
    // starting at 352 and ending with the column at 448.
    constexpr int kLineWinsWidth = (kColumn2Width - kMargin) / 2;
    Place(lineWinsLabel, kFigureFont, kColumn2, kFiguresTop, kLineWinsWidth, kLineWinRows * kRowHeight);
    Place(moreLineWinsLabel, kFigureFont, kColumn2 + kLineWinsWidth + kMargin, kFiguresTop, kLineWinsWidth,
        kLineWinRows * kRowHeight);
    // This sits 4 pixels below the line wins. The 5 here stands for the same rows as kLineWinRows,
    // so the two must change together.
    Place(scatterLabel, kFigureFont, kColumn2, kFiguresTop + 5 * kRowHeight + 4, kColumn2Width, kRowHeight);
    for (Label* figures : { &wagerLabel, &totalLabel, &lineWinsLabel, &moreLineWinsLabel, &scatterLabel })
        figures->SetFitting(TextFitting::ShrinkToFit);

    // The double-up: a heading row, five card rows, the end. The first column is as wide as its
    // heading, the two suit columns as the longest suit, "diamonds".
    constexpr int kTableRow = 16;
    constexpr int kTableGap = 8;
    constexpr int kCardColumn = kColumn3;
    constexpr int kCardWidth = 78;
    constexpr int kSuitWidth = 68;
    constexpr int kChoseColumn = kCardColumn + kCardWidth + kTableGap;
    constexpr int kDrewColumn = kChoseColumn + kSuitWidth + kTableGap;
    constexpr int kOutcomeColumn = kDrewColumn + kSuitWidth + kTableGap;
    // The outcome gets the remainder of the third column: it starts at 694 and the column ends at
    // 736, so 42 pixels. Widening a column before it narrows this one.
    constexpr int kOutcomeWidth = kColumn3 + kColumn3Width - kOutcomeColumn;
    constexpr int kCardsTop = kFiguresTop + kTableRow + 2;
    // The four card labels are each one tall label with a text line per card; five lines of 16
    // pixels fit.
    constexpr int kCardsHeight = 5 * kTableRow;
    Place(gambleLabel, kBoldFigureFont, kCardColumn, kFiguresTop, kCardWidth, kTableRow);
    Place(choseHeading, kBoldFigureFont, kChoseColumn, kFiguresTop, kSuitWidth, kTableRow);
    Place(drewHeading, kBoldFigureFont, kDrewColumn, kFiguresTop, kSuitWidth, kTableRow);
    Place(cardNumbersLabel, kFigureFont, kCardColumn, kCardsTop, kCardWidth, kCardsHeight);
    Place(cardChoicesLabel, kFigureFont, kChoseColumn, kCardsTop, kSuitWidth, kCardsHeight);
    Place(cardSuitsLabel, kFigureFont, kDrewColumn, kCardsTop, kSuitWidth, kCardsHeight);
    Place(cardOutcomesLabel, kFigureFont, kOutcomeColumn, kCardsTop, kOutcomeWidth, kCardsHeight);
    Place(gambleEndLabel, kBoldFigureFont, kColumn3, kCardsTop + kCardsHeight + 2, kColumn3Width, kTableRow);
    gambleEndLabel.SetFitting(TextFitting::ShrinkToFit);

    newerButton.Move(kMargin, kButtonsTop, 90, 26);
    positionLabel.SetFont(kBoldFigureFont);
    positionLabel.SetAlignment(Alignment::Center);
    positionLabel.Move(kMargin + 96, kButtonsTop + 5, 140, kRowHeight);
    olderButton.Move(kMargin + 242, kButtonsTop, 90, 26);
    closeButton.Move(kClientWidth - kMargin - 90, kButtonsTop, 90, 26);

    // Games are held newest first, so a newer game has the lower index.
    newerButton.onClick = [this] { Step(-1); };
    olderButton.onClick = [this] { Step(+1); };
    // The timer is stopped along with hiding, so the journal is not polled for a window nobody
    // sees.
    closeButton.onClick = [this] {
        m_followTimer.SetEnabled(false);
        Hide();
    };
    // Escape closes the window; the left and right arrows are the buttons below them.
    onKey = [this](Key key) {
        // The keys go through the buttons' own click, so a key and a button run the same handler.
        // Other keys return false.
        if (key == Key::Escape)
            return GetLoop().ClickFromKey(closeButton);
        if (key == Key::Left)
            return GetLoop().ClickFromKey(newerButton);
        if (key == Key::Right)
            return GetLoop().ClickFromKey(olderButton);
        return false;
    };

    // The reels are built once here, since ShowGame later only places them at recorded stops.
    m_spin.InitReels();
    Hide();
}

LastGamesWindow::~LastGamesWindow() = default;

void LastGamesWindow::Open()
{
    // Emptying the list first leaves Reload no game on view to look for, so a game viewed last
    // time is not searched out again. Reload only clamps the index, hence the explicit 0 after it.
    // The window is filled before it is shown.
    m_games.clear();
    Reload();
    m_shown = 0;
    ShowGame();
    Show();
    m_followTimer.SetEnabled(true);
}

void LastGamesWindow::Reload()
{
    std::optional<RecalledGame> onView;
    // A copy, because m_games is replaced below and a reference into it would dangle.
    if (m_shown >= 0 && m_shown < int(m_games.size()))
        onView = m_games[std::size_t(m_shown)];
    // The count is taken before the games are read. Should the journal change between the two, the
    // next Follow sees a different count and reloads; the other way round that change could be
    // missed.
    m_journalSeen = m_machine.JournalChanges();
    m_games = m_machine.LastGames();
    if (onView) {
        // The game on view stays; when it is gone (or changed) the same place is shown.
        const auto at = std::find(m_games.begin(), m_games.end(), *onView);
        // With game 0 on view and one new game played, it is found again at index 1. If the game
        // at index 9 has dropped out of a full list of ten, the index stays 9 and the new oldest
        // game is shown.
        if (at != m_games.end())
            m_shown = int(at - m_games.begin());
    }
    // The inner max keeps the upper bound at 0 for an empty list, where size - 1 would be -1 and
    // the clamp's bounds would be reversed.
    m_shown = std::clamp(m_shown, 0, std::max(0, int(m_games.size()) - 1));
}

void LastGamesWindow::Follow()
{
    // Covers a window hidden by some way other than the Close button: the timer turns itself off
    // at its next tick.
    if (!Visible()) {
        m_followTimer.SetEnabled(false);
        return;
    }
    // Without a change nothing is redrawn, so most of the cost of a tick is this comparison.
    if (m_machine.JournalChanges() == m_journalSeen)
        return;
    Reload();
    ShowGame();
}

void LastGamesWindow::Step(int by)
{
    const int to = m_shown + by;
    if (to < 0 || to >= int(m_games.size()))
        return;
    m_shown = to;
    ShowGame();
}

void LastGamesWindow::ShowGame()
{
    const bool any = !m_games.empty();
    noGamesLabel.SetVisible(!any);
    for (Label* label : { &timeLabel, &typeLabel, &wagerLabel, &totalLabel, &noteLabel, &lineWinsLabel,
             &moreLineWinsLabel, &scatterLabel, &gambleLabel, &cardNumbersLabel, &cardChoicesLabel, &cardSuitsLabel,
             &cardOutcomesLabel, &gambleEndLabel, &positionLabel })
        label->SetVisible(any);
    newerButton.SetEnabled(any && m_shown > 0);
    olderButton.SetEnabled(any && m_shown + 1 < int(m_games.size()));
    // ShowGamble is not reached without a game, so the two table headings are hidden here. The box
    // keeps its drawing, so earlier reels must be painted over as well.
    if (!any) {
        choseHeading.SetVisible(false);
        drewHeading.SetVisible(false);
        m_spin.GetWinLines().ClearWinLines();
        reelBox.Canvas().Fill(kReelBoxBackColour);
        return;
    }

    const RecalledGame& game = m_games[std::size_t(m_shown)];
    const RecalledGameText text = DescribeRecalledGame(game);
    timeLabel.SetCaption(text.time);
    typeLabel.SetCaption(text.type);
    wagerLabel.SetCaption(text.wager);
    totalLabel.SetCaption(text.total);
    noteLabel.SetCaption(text.note);
    // Up to nine winning lines in two columns of five rows.
    std::size_t split = std::string::npos;
    // Looks for the fifth line break. With seven winning lines split stops at the break after the
    // fifth, giving five and two; with five or fewer the search runs out and split is npos.
    for (std::size_t from = 0, row = 0; row < kLineWinRows; ++row, from = split + 1) {
        split = text.lineWins.find('\n', from);
        if (split == std::string::npos)
            break;
    }
    lineWinsLabel.SetCaption(text.lineWins.substr(0, split));
    // The npos case needs its own branch: npos + 1 wraps to 0, and the second label would repeat
    // the whole text.
    moreLineWinsLabel.SetCaption(split == std::string::npos ? std::string() : text.lineWins.substr(split + 1));
    scatterLabel.SetCaption(text.scatter);
    ShowGamble(text);
    positionLabel.SetCaption(GamePosition(m_shown, int(m_games.size())));
    DrawReels(game);
}

void LastGamesWindow::ShowGamble(const RecalledGameText& text)
{
    const bool cards = !text.cards.empty();
    gambleLabel.SetCaption(text.gamble);
    // The heading takes the whole row when no card is under it ("No double-up").
    const int headingRight = cards ? choseHeading.Left() - 8 : ClientWidth() - kMargin;
    // The size is set for each game, since the label is shared by both layouts: 534 - 456 = 78
    // pixels beside the table headings, 736 - 456 = 280 when alone.
    gambleLabel.SetSize(headingRight - gambleLabel.Left(), gambleLabel.Height());
    choseHeading.SetVisible(cards);
    drewHeading.SetVisible(cards);
    std::string numbers;
    std::string choices;
    std::string suits;
    std::string outcomes;
    for (const GambleCardText& card : text.cards) {
        // Chosen before numbers grows, so the four strings break at the same cards and their lines
        // stay level across the table.
        const char* newLine = numbers.empty() ? "" : "\n";
        numbers += newLine + card.card;
        choices += newLine + card.chose;
        suits += newLine + card.drew;
        outcomes += newLine + card.outcome;
    }
    cardNumbersLabel.SetCaption(numbers);
    cardChoicesLabel.SetCaption(choices);
    cardSuitsLabel.SetCaption(suits);
    cardOutcomesLabel.SetCaption(outcomes);
    gambleEndLabel.SetCaption(text.gambleEnd);
}

void LastGamesWindow::DrawReels(const RecalledGame& game)
{
    // The main window's own sequence: the reels at rest, then the win lines and the scatter
    // frames of the game's score over them.
    m_spin.SetRowOrder(game.rowOrder);
    WinLines& winLines = m_spin.GetWinLines();
    winLines.ClearWinLines();
    reelBox.Canvas().Fill(kReelBoxBackColour);
    m_spin.ShowStopped(game.stopStops);
    m_spin.Repaint();
    // The lines drawn come from scoring the recorded stops afresh, not from the recorded wins;
    // when the two differ, the note label says so. This comes last so that the reels do not cover
    // the lines.
    winLines.ShowWins(ScoreStops(game.stopStops, game.rowOrder), game.linesPlayed);
}

} // namespace velmora

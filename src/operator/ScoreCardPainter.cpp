/*
 * Paints the pay table card onto a new surface: background and header, a grid of symbols with
 * their line pays, the wild and scatter panels, the pay line diagrams and the line about keys. The
 * pays, line patterns and line colours are read from the game's own functions, while the
 * explaining sentences are fixed text. Alongside the pixels it records what it placed: texts,
 * symbol positions, and pays that point to their text by index. Paint clears these records first,
 * so they describe the latest card only.
 */
#include "operator/ScoreCardPainter.h"

#include "reelview/WinLines.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr Pixel kGold = Rgb(255, 204, 64);
constexpr Pixel kPaleGold = Rgb(240, 222, 160);
constexpr Pixel kDimGold = Rgb(150, 116, 40);
constexpr Pixel kWhite = Rgb(255, 255, 255);
constexpr Pixel kSoftWhite = Rgb(226, 222, 236);
constexpr Pixel kMuted = Rgb(170, 160, 196);
constexpr Pixel kShadow = Rgb(0, 0, 0);
constexpr Pixel kTopColour = Rgb(46, 16, 74);
constexpr Pixel kBottomColour = Rgb(10, 4, 22);
constexpr Pixel kPanel = Rgb(30, 14, 50);
constexpr Pixel kWildPanel = Rgb(52, 30, 14);
constexpr Pixel kGridCell = Rgb(58, 48, 82);

constexpr FontStyle kTitleFont { FontFamily::Arial, 26, FontWeight::Bold };
constexpr FontStyle kHeadingFont { FontFamily::Arial, 13.5, FontWeight::Bold };
constexpr FontStyle kRunFont { FontFamily::Arial, 10.5 };
constexpr FontStyle kPayFont { FontFamily::Arial, 12, FontWeight::Bold };
constexpr FontStyle kBodyFont { FontFamily::Arial, 10.5 };
constexpr FontStyle kSmallFont { FontFamily::Arial, 9.75 };
constexpr FontStyle kLineNumberFont { FontFamily::Arial, 9.75, FontWeight::Bold };

// Blends each colour channel in a straight line; amount 0 gives `under`, 1 gives `over`, and
// callers stay within that range. The inner frame's red, from 150 to 10 at 0.5, comes out as 80.
Pixel Mix(Pixel under, Pixel over, double amount)
{
    auto mix = [amount](int a, int b) { return int(std::lround(a + (b - a) * amount)); };
    return Rgb(mix(RedOf(under), RedOf(over)), mix(GreenOf(under), GreenOf(over)), mix(BlueOf(under), BlueOf(over)));
}

// A filled rectangle with round corners, the corner edges anti-aliased over what is below.
void FillRoundRect(Surface& s, Rect r, int radius, Pixel colour)
{
    // Each corner pixel is tested at 4 x 4 points. With radius 10, the pixel 3 to the right of and
    // 2 below the rectangle's corner has 10 of its 16 points inside the circle and is mixed at
    // 0.625; the corner pixel itself has none and stays untouched.
    constexpr int kSamples = 4;
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
            // cx, cy is the centre of the corner circle the pixel belongs to, or the pixel's own
            // coordinate outside the corner strips. If either equals the pixel's, it lies in the
            // straight part and is filled whole. The corners must not overlap, so the rectangle
            // needs at least two radii each way; the panels here are 88 or more high.
            const int cx = x < r.x + radius ? r.x + radius : (x >= r.x + r.w - radius ? r.x + r.w - radius : x);
            const int cy = y < r.y + radius ? r.y + radius : (y >= r.y + r.h - radius ? r.y + r.h - radius : y);
            if (cx == x || cy == y) {
                s.Set(x, y, colour);
                continue;
            }
            int inside = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double dx = x + (sx + 0.5) / kSamples - cx;
                    const double dy = y + (sy + 0.5) / kSamples - cy;
                    if (dx * dx + dy * dy <= double(radius) * radius)
                        ++inside;
                }
            }
            if (inside == kSamples * kSamples)
                s.Set(x, y, colour);
            else if (inside > 0)
                s.Set(x, y, Mix(s.At(x, y), colour, double(inside) / (kSamples * kSamples)));
        }
    }
}

// A panel: a round-cornered border of `borderWidth` around a flat fill.
void Panel(Surface& s, Rect r, Pixel fill, Pixel border, int borderWidth = 1, int radius = 10)
{
    // The border is a full shape with the fill laid over it, so the order matters. The inner
    // radius shrinks by the border's width to keep the rim even round the corners: radius 10 with
    // border 2 gives 8.
    FillRoundRect(s, r, radius, border);
    FillRoundRect(s, { r.x + borderWidth, r.y + borderWidth, r.w - 2 * borderWidth, r.h - 2 * borderWidth },
        std::max(radius - borderWidth, 1), fill);
}

std::string RunCaption(int run) { return std::to_string(run) + " in a row"; }

} // namespace

ScoreCardPainter::ScoreCardPainter(FontCache& fonts, const SymbolPictures& symbolPictures, const Picture& title)
    : m_fonts(fonts)
    , m_symbols(symbolPictures)
    , m_title(title)
{
}

Surface ScoreCardPainter::Paint()
{
    // Without this a second Paint would append to the old records, and they would list texts and
    // symbols twice.
    m_texts.clear();
    m_linePays.clear();
    m_scatterPays.clear();
    for (auto& places : m_symbolPlaces)
        places.clear();

    Surface card(kWidth, kHeight, kBottomColour);
    // The background must come first: the round corners blend with the pixels already on the card.
    PaintBackground(card);
    PaintHeader(card);

    constexpr int kCellWidth = 248;
    constexpr int kCellHeight = 90;
    constexpr int kGapX = 8;
    constexpr int kGapY = 6;
    constexpr int kGridTop = 74;
    // Fills the grid row by row, three to a row. The fifth symbol (i = 4) lands in column 1, row
    // 1, at x = 20 + 256 = 276 and y = 74 + 96 = 170.
    for (std::size_t i = 0; i < kLineSymbols.size(); ++i) {
        const int column = int(i % 3);
        const int row = int(i / 3);
        PaintSymbolCell(card,
            { 20 + column * (kCellWidth + kGapX), kGridTop + row * (kCellHeight + kGapY), kCellWidth, kCellHeight },
            kLineSymbols[i]);
    }

    // Reckoned for three rows: 74 + 270 + 12 = 356. The two panels then stand at 364 to 452 and
    // the pay lines start at 460, so a fourth row of symbols would need all of these moved.
    const int gridBottom = kGridTop + 3 * kCellHeight + 2 * kGapY;
    PaintWildPanel(card, { 20, gridBottom + 8, 376, 88 });
    PaintScatterPanel(card, { 404, gridBottom + 8, 376, 88 });
    PaintLines(card, { 20, gridBottom + 104, 670, kHeight - 16 - (gridBottom + 104) });
    Text(card, kKeysLine, kKeysLineArea.x, kKeysLineArea.y, kSmallFont, kSoftWhite);
    return card;
}

void ScoreCardPainter::PaintBackground(Surface& card)
{
    // Dividing by kHeight - 1 makes the last row exactly kBottomColour, as the first is exactly
    // kTopColour.
    for (int y = 0; y < kHeight; ++y)
        card.FillRect({ 0, y, kWidth, 1 }, Mix(kTopColour, kBottomColour, double(y) / (kHeight - 1)));
    // A double gold frame around the card.
    card.RectOutline(3, 3, kWidth - 6, kHeight - 6, kDimGold, 2);
    card.RectOutline(7, 7, kWidth - 14, kHeight - 14, Mix(kDimGold, kBottomColour, 0.5));
}

void ScoreCardPainter::PaintHeader(Surface& card)
{
    if (!m_title.Empty())
        card.Blit(m_title.Pixels(), { 0, 0, m_title.Width(), m_title.Height() }, 18, 12, Blend::SourceOver);
    ShadowText(card, "PAY TABLE", kWidth / 2, 14, kTitleFont, kGold, Align::Center);
    Text(card, "Line pays are multiples", 780, 20, kSmallFont, kMuted, Align::Right);
    Text(card, "of the bet per line", 780, 36, kSmallFont, kMuted, Align::Right);
    // A thin rule under the header, brightest in the middle.
    for (int x = 20; x < kWidth - 20; ++x) {
        // edge is 0 at x = 20 and 1 in the middle, so the share of gold rises from 0.25 to 1 and
        // falls again.
        const double edge = 1.0 - std::abs(x - kWidth / 2.0) / (kWidth / 2.0 - 20);
        card.Set(x, 66, Mix(kBottomColour, kGold, 0.25 + 0.75 * edge));
    }
}

void ScoreCardPainter::PaintSymbolCell(Surface& card, Rect cell, Symbol symbol)
{
    const bool wild = symbol == kWild;
    Panel(card, cell, wild ? kWildPanel : kPanel, wild ? kGold : kDimGold, wild ? 2 : 1);
    const Pixel fill = wild ? kWildPanel : kPanel;
    PaintSymbol(card, symbol, cell.x + 14, cell.y + (cell.h - kSymbolSide) / 2, kSymbolSide);

    std::vector<int> runs;
    // Runs without a pay get no row, and the rest are listed from the longest down. At most four
    // rows are possible, 80 pixels in a cell of 90.
    for (int run = 5; run >= 2; --run) {
        if (PayTable(symbol, run) != 0)
            runs.push_back(run);
    }
    constexpr int kRowHeight = 20;
    // Centres the block of rows in the cell: three rows take 60 of 90 pixels and start 15 below
    // its top.
    int y = cell.y + (cell.h - int(runs.size()) * kRowHeight) / 2;
    for (int run : runs) {
        const int pay = PayTable(symbol, run);
        Text(card, RunCaption(run), cell.x + 96, y + 2, kRunFont, kMuted, Align::Left, fill);
        const std::size_t index = Text(
            card, std::to_string(pay), cell.x + cell.w - 16, y, kPayFont, wild ? kGold : kWhite, Align::Right, fill);
        // The index ties the pay to the text that shows it, so the number on the card can be
        // compared with the pay table.
        m_linePays.push_back({ symbol, run, pay, index });
        y += kRowHeight;
    }
}

void ScoreCardPainter::PaintWildPanel(Surface& card, Rect panel)
{
    Panel(card, panel, kWildPanel, kGold, 2);
    PaintSymbol(card, kWild, panel.x + 14, panel.y + (panel.h - kSymbolSide) / 2, kSymbolSide);
    const int x = panel.x + 94;
    ShadowText(card, "WILD", x, panel.y + 8, kHeadingFont, kGold);
    Text(card, "The koala substitutes for all symbols.", x, panel.y + 34, kBodyFont, kSoftWhite, Align::Left,
        kWildPanel);
    Text(card, "It pays on its own as well, and counts", x, panel.y + 51, kBodyFont, kSoftWhite, Align::Left,
        kWildPanel);
    Text(card, "as a scatter too.", x, panel.y + 68, kBodyFont, kSoftWhite, Align::Left, kWildPanel);
}

void ScoreCardPainter::PaintScatterPanel(Surface& card, Rect panel)
{
    Panel(card, panel, kPanel, kGold, 2);
    PaintSymbol(card, kScatter, panel.x + 14, panel.y + (panel.h - kSymbolSide) / 2, kSymbolSide);
    const int x = panel.x + 94;
    ShadowText(card, "SCATTER PAYS", x, panel.y + 8, kHeadingFont, kGold);
    Text(card, "anywhere on the reels", panel.x + panel.w - 14, panel.y + 12, kSmallFont, kMuted, Align::Right, kPanel);
    int y = panel.y + 29;
    // Rows start 29, 48 and 67 pixels below the panel's top; a fourth would start at 86 and run
    // out of the 88 pixels. These pays multiply the total stake, whereas the line pays multiply
    // the bet per line.
    for (int count : kScatterCounts) {
        const int pay = ScatterPay(count);
        Text(card, std::to_string(count) + " scatters", x, y + 2, kRunFont, kMuted, Align::Left, kPanel);
        const std::size_t index = Text(card, std::to_string(pay), x + 150, y, kPayFont, kWhite, Align::Right, kPanel);
        Text(card, "\u00D7 total stake", x + 158, y + 2, kRunFont, kSoftWhite, Align::Left, kPanel);
        m_scatterPays.push_back({ kScatter, count, pay, index });
        y += 19;
    }
}

void ScoreCardPainter::PaintLines(Surface& card, Rect band)
{
    ShadowText(card, "PAY LINES", band.x, band.y, kHeadingFont, kGold);
    constexpr int kCell = 10;
    constexpr int kGap = 2;
    constexpr int kPitch = kCell + kGap;
    constexpr int kDiagramStep = 74;
    const int top = band.y + 24;
    for (int line = 1; line <= kLineCount; ++line) {
        const int left = band.x + (line - 1) * kDiagramStep;
        const Pixel colour = WinLines::WinLineColor(line);
        const auto& pattern = LinePattern(line);
        for (int reel = 0; reel < kReelCount; ++reel) {
            for (int row = 1; row <= kRowCount; ++row) {
                // Patterns name rows from 1, as the loop does, so 1 is taken off wherever a row
                // becomes a pixel position.
                const bool onLine = pattern[std::size_t(reel)] == row;
                card.FillRect({ left + reel * kPitch, top + (row - 1) * kPitch, kCell, kCell },
                    onLine ? Mix(kGridCell, colour, 0.35) : kGridCell);
            }
        }
        // Joins the centres of neighbouring reels' cells, after the whole grid is filled so that
        // no cell covers the line. Row 2 has its centre at top + 12 + 5. The loop stops one reel
        // early because each step reads the next reel too.
        for (int reel = 0; reel + 1 < kReelCount; ++reel) {
            const int x1 = left + reel * kPitch + kCell / 2;
            const int y1 = top + (pattern[std::size_t(reel)] - 1) * kPitch + kCell / 2;
            const int x2 = x1 + kPitch;
            const int y2 = top + (pattern[std::size_t(reel) + 1] - 1) * kPitch + kCell / 2;
            card.Line(x1, y1, x2, y2, colour, 3);
        }
        // The last cell has no gap after it, so one gap is taken off to centre the number under
        // the cells.
        const int width = kReelCount * kPitch - kGap;
        Text(card, std::to_string(line), left + width / 2, top + kRowCount * kPitch + 1, kLineNumberFont, colour,
            Align::Center);
    }
    const int notesTop = top + kRowCount * kPitch + 20;
    Text(card, "Only played lines win, all line wins added.", band.x, notesTop, kBodyFont, kPaleGold);
    Text(card, "Line wins pay left to right from the first reel; the highest win on each line counts.", band.x,
        notesTop + 18, kSmallFont, kMuted);
}

void ScoreCardPainter::PaintSymbol(Surface& card, Symbol symbol, int x, int y, int side)
{
    const Picture& picture = m_symbols[std::size_t(symbol)];
    if (!picture.Empty())
        card.BlitStretched(picture.Pixels(), { 0, 0, picture.Width(), picture.Height() }, { x, y, side, side });
    // The place is recorded even when the picture is empty. A symbol may have several places, such
    // as the wild in its cell and in its panel.
    m_symbolPlaces[std::size_t(symbol)].push_back({ x, y, side, side });
}

// For centred text x is the middle, for right-aligned text the right edge; the record keeps the
// left edge worked out from it. A text 41 wide centred on 400 starts at 400 - 20 = 380. The
// returned index holds until the next Paint.
std::size_t ScoreCardPainter::Text(
    Surface& card, const std::string& text, int x, int y, FontStyle font, Pixel colour, Align align, Pixel background)
{
    const Font* face = m_fonts.Get(font);
    int left = x;
    if (face && align != Align::Left) {
        const int width = face->Measure(text).width;
        left = align == Align::Center ? x - width / 2 : x - width;
    }
    if (face)
        face->Draw(card, left, y, text, colour);
    // Recorded even without a font, since the caller needs an index; the left edge is then simply
    // x, as no width can be measured.
    m_texts.push_back({ text, left, y, font, colour, background });
    return m_texts.size() - 1;
}

void ScoreCardPainter::ShadowText(
    Surface& card, const std::string& text, int x, int y, FontStyle font, Pixel colour, Align align)
{
    const Font* face = m_fonts.Get(font);
    // Unlike Text this returns no index, so without a font it can leave out the record as well.
    if (!face)
        return;
    int left = x;
    if (align != Align::Left) {
        const int width = face->Measure(text).width;
        left = align == Align::Center ? x - width / 2 : x - width;
    }
    // The shadow goes first so that the coloured text lies over it. Only the coloured text is
    // recorded, with 0 as its background.
    face->Draw(card, left + 2, y + 2, text, kShadow);
    face->Draw(card, left, y, text, colour);
    m_texts.push_back({ text, left, y, font, colour, 0 });
}
} // namespace velmora

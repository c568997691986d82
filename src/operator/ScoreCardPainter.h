#pragma once
// Draws the score card: the 800 x 600 picture of the pay table. Every figure on it is read from
// the game's own pay math (PayTable, ScatterPay, LinePattern) at drawing time, so the card can
// never show a pay the game does not make. The painter also keeps a list of the figures and
// texts it drew, with where and how, so that a test can check the picture against the table.

#include "paytable/PayMath.h"
#include "platform/Font.h"
#include "platform/Host.h"
#include "platform/Picture.h"
#include "platform/Surface.h"
#include "reelview/SymbolPictures.h"

#include <array>
#include <string>
#include <vector>

namespace velmora {

class ScoreCardPainter {
public:
    static constexpr int kWidth = kGameAreaWidth;
    static constexpr int kHeight = kGameAreaHeight;
    static constexpr int kSymbolSide = 64;
    // The symbols that pay on a line in play (those on the reel strips, less the scatter),
    // highest pays first. Symbols 6 and 12 are in the pay table but on no strip.
    static constexpr std::array<Symbol, 9> kLineSymbols { 11, 0, 2, 5, 1, 7, 10, 3, 4 };
    static constexpr std::array<int, 3> kScatterCounts { 3, 4, 5 };
    // The card's bottom line: the keys of the game, left of the window's exit button.
    static constexpr const char* kKeysLine = "Space/Enter play  A Auto-Play  M Menu  P card  G Double Up  V sound  "
                                             "Esc close  Double up: R B H D S C, T take";
    static constexpr Rect kKeysLineArea { 12, 575, 672, 16 };

    // One text drawn on the card: `background` is the flat colour under it (0 when not flat).
    struct DrawnText {
        std::string text;
        int x = 0;
        int y = 0;
        FontStyle font;
        Pixel colour = 0;
        Pixel background = 0;
    };
    // A pay figure: `text` is the entry in texts() that shows it.
    struct PayFigure {
        Symbol symbol = 0;
        int run = 0; // run length, or the number of scatters
        int pay = 0;
        std::size_t text = 0;
    };

    // `symbolPictures[id]` is the picture of symbol id; `title` the game's name as a logo.
    ScoreCardPainter(FontCache& fonts, const SymbolPictures& symbolPictures, const Picture& title);

    Surface Paint();

    // What the last Paint drew.
    const std::vector<DrawnText>& Texts() const { return m_texts; }
    const std::vector<PayFigure>& LinePays() const { return m_linePays; }
    const std::vector<PayFigure>& ScatterPays() const { return m_scatterPays; }
    // Where each symbol picture was drawn, by symbol id (empty when not drawn).
    const std::array<std::vector<Rect>, 13>& SymbolPlaces() const { return m_symbolPlaces; }

private:
    enum class Align { Left, Center, Right };

    void PaintBackground(Surface& card);
    void PaintHeader(Surface& card);
    void PaintSymbolCell(Surface& card, Rect cell, Symbol symbol);
    void PaintWildPanel(Surface& card, Rect panel);
    void PaintScatterPanel(Surface& card, Rect panel);
    void PaintLines(Surface& card, Rect band);
    void PaintSymbol(Surface& card, Symbol symbol, int x, int y, int side);
    // Draws and records a text; `x` is its left, centre or right edge by `align`. Returns its index.
    std::size_t Text(Surface& card, const std::string& text, int x, int y, FontStyle font, Pixel colour,
        Align align = Align::Left, Pixel background = 0);
    void ShadowText(
        Surface& card, const std::string& text, int x, int y, FontStyle font, Pixel colour, Align align = Align::Left);

    FontCache& m_fonts;
    const SymbolPictures& m_symbols;
    const Picture& m_title;
    std::vector<DrawnText> m_texts;
    std::vector<PayFigure> m_linePays;
    std::vector<PayFigure> m_scatterPays;
    std::array<std::vector<Rect>, 13> m_symbolPlaces;
};

} // namespace velmora

#include "reelview/Reel.h"

#include "assets/AssetNames.h"
#include "paytable/PayMath.h"
#include "platform/EventLoop.h"
#include "platform/Random.h"
#include "reelview/ReelBox.h"

#include <cmath>
#include <stdexcept>

namespace velmora {

namespace {

constexpr int kStripsPerColumn = 12; // three rows of four quarter strips

} // namespace

void Reel::Attach(EventLoop& loop, PictureBox& target, Random& cosmetic)
{
    m_loop = &loop;
    m_target = &target;
    m_cosmetic = &cosmetic;
}

void Reel::StartSymbol(int offset)
{
    // Keeps the reel on its strip even for a stop number outside 1..SymbolCount.
    if (m_symbolCount > 0) {
        offset = (offset - 1) % m_symbolCount;
        if (offset < 0)
            offset += m_symbolCount;
        offset += 1;
    }
    m_currentSymbol = offset;
    m_currentQuarter = 4;
}

void Reel::ShowStopped(int stop)
{
    StartSymbol(stop);
    if (m_symbolCount == 0)
        return;
    // A spin's last step shows the symbol before the one it stops on, from its top quarter.
    m_shownSymbol = WrapStop(m_currentSymbol - 1);
    m_shownQuarter = 1;
    m_symbolsLeft = 0;
}

void Reel::AddSymbol(int symbolId, const Picture& picture)
{
    if (m_symbolCount >= kCapacity)
        throw std::out_of_range("Reel::AddSymbol: a reel holds at most 30 stops");

    ReelSymbol& stop = m_symbols[std::size_t(m_symbolCount)];
    if (picture.Empty()) {
        // A picture that could not be loaded: the stop keeps its place on the strip and shows
        // an empty cell rather than collapsing the reel's geometry.
        stop.copy = Surface(kSymbolSide, kSymbolSide, kReelBoxBackColour);
    } else {
        stop.copy = Surface(picture.Width(), picture.Height());
        stop.copy.Blit(picture.Pixels(), Rect { 0, 0, picture.Width(), picture.Height() }, 0, 0, Blend::Copy);
    }
    ++m_symbolCount;
    stop.symbolId = symbolId;

    const double width = stop.copy.Width();
    const double quarterHeight = stop.copy.Height() / 4.0;
    for (int q = 1; q <= 4; ++q) {
        QuarterRect& rect = stop.quarters[std::size_t(q - 1)];
        rect.x = 0;
        rect.y = std::int32_t(std::lround(quarterHeight * (q - 1)));
        rect.width = std::int32_t(std::lround(width));
        rect.height = std::int32_t(std::lround(quarterHeight));
    }
}

bool Reel::Animate(PictureBox& reelBox)
{
    if (m_symbolsLeft > 0)
        AdvanceQuarter(reelBox);
    const bool stillRunning = m_symbolsLeft >= 1;
    if (m_symbolsLeft == 0) {
        if (!m_stopSoundPlayed) {
            PlayStopSound();
            m_stopSoundPlayed = true;
        }
    } else {
        m_stopSoundPlayed = false;
    }
    return stillRunning;
}

int Reel::StopShift(int symbolsToGo, int rowOrder)
{
    // The symbol brought in with 1, 2 or 3 symbols to go lands in that visual row, which shows
    // the stop MapRow places there: the shift is the difference.
    const int offset = MapRow(symbolsToGo, rowOrder);
    return offset == 0 ? 0 : symbolsToGo - offset;
}

void Reel::Repaint()
{
    if (m_symbolCount == 0 || !m_target)
        return;
    if (m_shownSymbol == 0 && m_shownQuarter == 0) {
        // Before the first spin: a random window, kept so that later repaints agree.
        m_shownSymbol = m_cosmetic ? m_cosmetic->Choose(m_symbolCount) : 1;
        m_shownQuarter = 1;
    }
    int s = m_shownSymbol;
    int q = m_shownQuarter;
    if (s == 0 || q == 0)
        return;

    Surface& canvas = m_target->Canvas();
    int row = 1;
    for (int i = 1; i <= kStripsPerColumn; ++i) {
        const int source = WrapStop(s + StopShift(row, m_rowOrder));
        const int offset = (i - 1) * QuarterOf(s, q).height;
        DrawQuarter(source, q, canvas, offset);
        NextQuarterDown(s, q);
        if (i % 4 == 0)
            ++row;
    }
}

void Reel::AdvanceQuarter(PictureBox& reelBox)
{
    if (m_symbolCount == 0)
        return;
    if (m_currentQuarter == 4 && m_cosmetic)
        m_blurSymbol = m_cosmetic->Choose(m_symbolCount);

    Surface& canvas = reelBox.Canvas();
    // Scroll the column down one strip; the lowest strip falls off the bottom.
    const QuarterRect& rect = QuarterOf(m_currentSymbol, m_currentQuarter);
    canvas.Blit(canvas, Rect { m_left, m_top, rect.width, (kStripsPerColumn - 1) * rect.height }, m_left,
        m_top + rect.height, Blend::Copy);

    if (m_symbolsLeft <= 3) {
        const int source = WrapStop(m_currentSymbol + StopShift(m_symbolsLeft, m_rowOrder));
        DrawQuarter(source, m_currentQuarter, canvas, 0);
        m_shownQuarter = m_currentQuarter;
        m_shownSymbol = m_currentSymbol;
    } else {
        DrawQuarter(m_blurSymbol, m_currentQuarter, canvas, 0);
    }

    --m_currentQuarter;
    if (m_currentQuarter < 1) {
        m_currentQuarter = 4;
        ++m_currentSymbol;
        --m_symbolsLeft;
    }
    if (m_currentSymbol > m_symbolCount)
        m_currentSymbol = 1;
}

void Reel::NextQuarterDown(int& symbol, int& quarter) const
{
    ++quarter;
    if (quarter > 4) {
        quarter = 1;
        --symbol;
        if (symbol <= 0)
            symbol = m_symbolCount;
    }
}

void Reel::DrawQuarter(int symbol, int quarter, Surface& target, int offset) const
{
    const ReelSymbol& stop = m_symbols[std::size_t(symbol - 1)];
    const QuarterRect& rect = stop.quarters[std::size_t(quarter - 1)];
    target.Blit(stop.copy, Rect { rect.x, rect.y, rect.width, rect.height }, m_left, m_top + offset, Blend::Copy);
}

int Reel::WrapStop(int stop) const
{
    if (stop < 1)
        stop += m_symbolCount;
    if (stop > m_symbolCount)
        stop -= m_symbolCount;
    return stop;
}

const Reel::QuarterRect& Reel::QuarterOf(int symbol, int quarter) const
{
    return m_symbols[std::size_t(symbol - 1)].quarters[std::size_t(quarter - 1)];
}

void Reel::PlayStopSound()
{
    if (m_loop)
        m_loop->PlaySound(std::string(assets::SoundName(assets::kReelStopSound)), MissingSound::PlayDefault);
}

} // namespace velmora

#include "reelview/SpinLoop.h"

#include "paytable/PayMath.h"
#include "reelview/ReelBox.h"

namespace velmora {

namespace {
constexpr int kTickMilliseconds = 10;
} // namespace

SpinLoop::SpinLoop(EventLoop& loop, PictureBox& target, Random& cosmetic, PerformanceCounter& counter,
    const SymbolPictures& symbolPictures, Hooks hooks)
    : m_loop(loop)
    , m_target(target)
    , m_cosmetic(cosmetic)
    , m_pictures(symbolPictures)
    , m_hooks(std::move(hooks))
    , m_timer(
          counter, [this] { m_loop.DoEvents(); }, [this] { OnTimer(); })
    , m_winLines(m_target)
{
    for (Reel& reel : m_reels)
        reel.Attach(m_loop, m_target, m_cosmetic);
    m_timer.Reset(kTickMilliseconds);
}

void SpinLoop::SetRowOrder(int rowOrder)
{
    m_rowOrder = rowOrder;
    for (Reel& reel : m_reels)
        reel.SetRowOrder(rowOrder);
}

void SpinLoop::InitReels()
{
    if (m_reels[0].SymbolCount() > 0)
        return;
    for (int reel = 1; reel <= kReelCount; ++reel) {
        const auto& strip = ReelStrip(reel);
        for (int stop = 1; stop <= kStopsPerReel; ++stop) {
            const Symbol id = strip[std::size_t(stop - 1)];
            m_reels[std::size_t(reel - 1)].AddSymbol(id, m_pictures.at(std::size_t(id)));
            // Keeps the window answering without waiting: there is more to copy at once.
            m_loop.DoPendingEvents();
        }
    }
    for (int reel = 1; reel <= kReelCount; ++reel) {
        m_reels[std::size_t(reel - 1)].SetTop(0);
        m_reels[std::size_t(reel - 1)].SetLeft(kReelPitch * (reel - 1));
    }
}

void SpinLoop::SetUpSpin(
    const std::array<int, kReelCount>& startSymbols, const std::array<int, kReelCount>& symbolsToAnimate)
{
    for (std::size_t reel = 0; reel < m_reels.size(); ++reel) {
        m_reels[reel].StartSymbol(startSymbols[reel]);
        m_reels[reel].SymbolsToAnimate(symbolsToAnimate[reel]);
    }
}

void SpinLoop::RunWhileSpinning()
{
    // Each yield wakes in time for the next tick, so ticks come on time rather than up to a
    // yield's wait late.
    const auto wakeForTheTick = [this] {
        if (const auto wait = m_timer.TimeUntilDue())
            m_loop.WakeNextYieldBy(m_loop.Now() + *wait);
    };
    while (m_timer.Enabled() && (!m_hooks.keepSpinning || m_hooks.keepSpinning()) && !m_loop.Quitting()) {
        wakeForTheTick();
        m_timer.PollTimer();
        wakeForTheTick();
        m_loop.DoEvents();
    }
}

void SpinLoop::OnTimer()
{
    bool anyRunning = false;
    for (Reel& reel : m_reels) {
        if (reel.Animate(m_target))
            anyRunning = true;
    }
    if (anyRunning)
        return;
    m_timer.SetEnabled(false);
    OnReelsStopped();
}

void SpinLoop::ShowStopped(const std::array<int, kReelCount>& stops)
{
    for (std::size_t reel = 0; reel < m_reels.size(); ++reel)
        m_reels[reel].ShowStopped(stops[reel]);
}

void SpinLoop::OnReelsStopped() const
{
    if (m_hooks.onReelsStopped)
        m_hooks.onReelsStopped();
}

void SpinLoop::Repaint()
{
    for (Reel& reel : m_reels)
        reel.Repaint();
    m_winLines.DrawAllWinLines();
    // While the reels spin, frames would scroll down the moving reels (a spin starts with the
    // win lines cleared, so none is shown then anyway).
    if (!Spinning())
        m_winLines.MarkScatters();
}

} // namespace velmora

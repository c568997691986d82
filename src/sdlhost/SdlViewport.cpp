/*
 * Fits the game area into the window and chooses window sizes, by arithmetic alone. The
 * SdlViewport constructor fixes the destination rectangle and the window-to-output ratios once;
 * ToGame inverts that same rectangle, so the mouse mapping matches the placement. The two
 * window-size functions share no state with the class.
 */
#include "sdlhost/SdlViewport.h"

#include <algorithm>
#include <cmath>

namespace velmora {

SdlViewport::SdlViewport(
    int gameWidth, int gameHeight, int outputWidth, int outputHeight, int windowWidth, int windowHeight)
    : m_gameWidth(std::max(gameWidth, 1))
    , m_gameHeight(std::max(gameHeight, 1))
{
    outputWidth = std::max(outputWidth, 1);
    outputHeight = std::max(outputHeight, 1);
    // An unknown (zero) window size keeps both ratios at 1.0, so no division by zero.
    if (windowWidth > 0 && windowHeight > 0) {
        m_outputPerWindowX = double(outputWidth) / windowWidth;
        m_outputPerWindowY = double(outputHeight) / windowHeight;
    }
    // The tighter axis decides: 320x200 in 1000x700 gives min(3.125, 3.5), so 1000x625 at (0, 37).
    const double scale = std::min(double(outputWidth) / m_gameWidth, double(outputHeight) / m_gameHeight);
    const int width = std::clamp(int(std::lround(m_gameWidth * scale)), 1, outputWidth);
    const int height = std::clamp(int(std::lround(m_gameHeight * scale)), 1, outputHeight);
    m_destination = Rect { (outputWidth - width) / 2, (outputHeight - height) / 2, width, height };
    // Tested on the rounded size; a shrunken picture leaves a remainder and counts as not whole.
    m_wholeScale
        = width % m_gameWidth == 0 && height % m_gameHeight == 0 && width / m_gameWidth == height / m_gameHeight;
}

SdlViewport::Point SdlViewport::ToGame(int windowX, int windowY) const
{
    // Output pixel centres, then floor: the left half of a scaled pixel and its right half
    // belong to the same game pixel, and -0.5 never rounds into the game area.
    const double outputX = (windowX + 0.5) * m_outputPerWindowX;
    const double outputY = (windowY + 0.5) * m_outputPerWindowY;
    const double gameX = (outputX - m_destination.x) * m_gameWidth / m_destination.w;
    const double gameY = (outputY - m_destination.y) * m_gameHeight / m_destination.h;
    return Point { int(std::floor(gameX)), int(std::floor(gameY)) };
}

WindowSize FirstWindowSize(int gameWidth, int gameHeight, int usableWidth, int usableHeight, WindowSize minimum)
{
    gameWidth = std::max(gameWidth, 1);
    gameHeight = std::max(gameHeight, 1);
    const double room = std::min(0.85 * usableWidth / gameWidth, 0.85 * usableHeight / gameHeight);
    WindowSize size;
    if (room >= 1.0) {
        const int whole = int(std::floor(room));
        size = { gameWidth * whole, gameHeight * whole };
    } else {
        // The 85 % margin is dropped here, and the cap at 1.0 stops enlargement: 640 wide on 700
        // usable stays 640.
        const double fit = std::min(double(usableWidth) / gameWidth, double(usableHeight) / gameHeight);
        const double scale = std::min(fit, 1.0);
        size = { int(std::lround(gameWidth * scale)), int(std::lround(gameHeight * scale)) };
    }
    return { std::max(size.width, minimum.width), std::max(size.height, minimum.height) };
}

WindowSize RememberedWindowSize(WindowSize remembered, int usableWidth, int usableHeight, WindowSize minimum)
{
    // The minimum is applied last, so it wins even when the usable area is smaller; std::clamp
    // would be undefined with such crossed bounds.
    return { std::max(std::min(remembered.width, usableWidth), minimum.width),
        std::max(std::min(remembered.height, usableHeight), minimum.height) };
}

} // namespace velmora

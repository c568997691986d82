/*
 * Takes a game's random choices from the generator; the final stops then follow from them by
 * arithmetic, without another draw.
 */
#include "game/GameDraw.h"

namespace velmora {

GameDraw GameDraw::From(Random& outcomes)
{
    GameDraw draw;
    // Drawing in another order would turn the same generator output into a different game.
    for (int& start : draw.startStops)
        start = outcomes.Choose(kStopsPerReel);
    draw.rowOrder = outcomes.Choose(kRowOrderCount);
    return draw;
}

std::array<int, kReelCount> GameDraw::StopStops() const
{
    std::array<int, kReelCount> stops {};
    for (std::size_t reel = 0; reel < stops.size(); ++reel)
        stops[reel] = WrapStop(startStops[reel] + kSymbolsToAnimate[reel]);
    return stops;
}

} // namespace velmora

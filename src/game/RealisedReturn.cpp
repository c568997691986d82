#include "game/RealisedReturn.h"

#include "game/Gamble.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

ReturnFigure Figure(double won, double played, double exact, double standardError, double count)
{
    ReturnFigure figure;
    if (!(played > 0.0) || !(standardError > 0.0))
        return figure;
    figure.measured = true;
    figure.realised = won / played;
    figure.exact = exact;
    // No return is below nothing, however few the games.
    figure.low = std::max(0.0, exact - kZ95Limits * standardError);
    figure.high = exact + kZ95Limits * standardError;
    figure.z = (figure.realised - exact) / standardError;
    figure.count = count;
    return figure;
}

} // namespace

CardFactor GambleCardFactor(bool onSuit)
{
    // Every suit drawn with equal chance: the factor a credit staked comes back with, as the
    // gamble settles it, over the four suits (the same for any choice, by the deck's symmetry).
    constexpr std::int64_t kStake = 1;
    double sum = 0.0;
    double sumOfSquares = 0.0;
    for (int suit = 0; suit < kSuitCount; ++suit) {
        Gamble gamble(kStake);
        gamble.Settle(GambleCard { onSuit, 0, suit });
        const double factor = double(gamble.Amount()) / double(kStake);
        sum += factor;
        sumOfSquares += factor * factor;
    }
    const double mean = sum / kSuitCount;
    return CardFactor { mean, sumOfSquares / kSuitCount - mean * mean };
}

RealisedReturns RealisedReturnsOf(const ReturnMeters& meters, const ExactReturn& exact)
{
    RealisedReturns returns;
    const double games = double(std::max<std::int64_t>(meters.games, 0));
    if (games > 0.0)
        returns.baseGame = Figure(
            double(meters.baseWon), double(meters.played), exact.rtp, exact.sdPerStake / std::sqrt(games), games);

    // Gambled wins are a share of all the base game's wins: as if that share of the games had had
    // its win gambled, each on a colour card, a win of the base game's spread.
    if (games > 0.0 && meters.baseWon > 0 && meters.gambled > 0 && exact.rtp > 0.0) {
        const double gambledGames = games * double(meters.gambled) / double(meters.baseWon);
        const CardFactor card = GambleCardFactor(false);
        const double standardError
            = exact.rootMeanSquarePerStake * std::sqrt(card.variance) / exact.rtp / std::sqrt(gambledGames);
        returns.doubleUp
            = Figure(double(meters.gambleReturned), double(meters.gambled), card.mean, standardError, games);
    }
    return returns;
}

} // namespace velmora

// The gamble's arithmetic on its own: what each card makes of the amount, where a row of cards
// ends, and amounts at the top of the 64-bit range, which stop at the largest whole amount rather
// than wrap. The machine's tests play the same rules against the account.

#include "game/Gamble.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace velmora {
namespace {

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

// The first member tells the kinds apart: false makes the second member a colour, true makes it a
// suit. Colour(kRed, kHearts) wins because hearts are red.
constexpr GambleCard Colour(int colour, int suitDrawn) { return { false, colour, suitDrawn }; }
constexpr GambleCard Suit(int suit, int suitDrawn) { return { true, suit, suitDrawn }; }

TEST(GambleCard, IsWonOnTheSuitDrawnOrOnItsColour)
{
    for (int drawn = kSpades; drawn <= kDiamonds; ++drawn) {
        SCOPED_TRACE(drawn);
        const bool red = drawn == kHearts || drawn == kDiamonds;
        EXPECT_EQ(Colour(kRed, drawn).Won(), red);
        EXPECT_EQ(Colour(kBlack, drawn).Won(), !red);
        // Sharing the colour is not enough for a suit: hearts chosen and diamonds drawn must lose,
        // although both are red.
        for (int chosen = kSpades; chosen <= kDiamonds; ++chosen)
            EXPECT_EQ(Suit(chosen, drawn).Won(), chosen == drawn);
    }
}

struct GambleCase {
    const char* name;
    std::int64_t stake;
    std::vector<GambleCard> cards;
    std::int64_t amount;
    // How many cards took effect, which can be fewer than were handed in: FiveSuitsWon passes six
    // and expects 5.
    int cardsSettled;
    bool over;
};

class GambleRow : public ::testing::TestWithParam<GambleCase> { };

TEST_P(GambleRow, SettlesEachCardAndEndsAfterALossOrTheFifth)
{
    const GambleCase& c = GetParam();
    Gamble gamble(c.stake);
    // Cards go to Settle even once the gamble is over, so rows with surplus cards check that these
    // change neither amount nor count.
    for (const GambleCard& card : c.cards)
        gamble.Settle(card);
    EXPECT_EQ(gamble.Amount(), c.amount);
    EXPECT_EQ(gamble.CardsSettled(), c.cardsSettled);
    EXPECT_EQ(gamble.Over(), c.over);
    // Once over, no further card can pay, so both kinds must give 0, even after five wins with an
    // amount still standing.
    if (c.over) {
        EXPECT_EQ(gamble.AmountIfWon(true), 0);
        EXPECT_EQ(gamble.AmountIfWon(false), 0);
    }
}

// Five suits won give 3 * 4^5 = 3 * 1024, and five colours 3 * 2^5 = 3 * 32. kLargest / 2 + 1 is
// 2^62, whose double is one past the largest value. The last row then doubles an amount already at
// the top. GoogleTest builds test names from the name member, so names must be unique and free of
// blanks.
INSTANTIATE_TEST_SUITE_P(Cases, GambleRow,
    ::testing::Values(GambleCase { "NoCard", 10, {}, 10, 0, false },
        GambleCase { "ColourWon", 10, { Colour(kRed, kHearts) }, 20, 1, false },
        GambleCase { "SuitWon", 10, { Suit(kClubs, kClubs) }, 40, 1, false },
        GambleCase { "ColourLost", 10, { Colour(kRed, kSpades) }, 0, 1, true },
        GambleCase { "SuitOfTheRightColourLost", 10, { Suit(kHearts, kDiamonds) }, 0, 1, true },
        GambleCase {
            "CardsAfterALossChangeNothing", 10, { Colour(kBlack, kHearts), Colour(kRed, kHearts) }, 0, 1, true },
        GambleCase { "FiveSuitsWon", 3, { Suit(0, 0), Suit(1, 1), Suit(2, 2), Suit(3, 3), Suit(0, 0), Suit(1, 1) },
            3 * 1024, 5, true },
        GambleCase { "FiveColoursWonThenNoSixth", 3,
            { Colour(kRed, kHearts), Colour(kRed, kHearts), Colour(kBlack, kClubs), Colour(kBlack, kSpades),
                Colour(kRed, kDiamonds), Colour(kRed, kDiamonds) },
            3 * 32, 5, true },
        GambleCase { "DoubledToTheTop", kLargest / 2 + 1, { Colour(kRed, kHearts) }, kLargest, 1, false },
        GambleCase { "FourTimesPastTheTop", kLargest / 3, { Suit(kSpades, kSpades), Colour(kRed, kHearts) }, kLargest,
            2, false }),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Gamble, AmountIfWonIsTwiceOnAColourAndFourTimesOnASuit)
{
    const Gamble gamble(40);
    EXPECT_EQ(gamble.AmountIfWon(false), 80);
    EXPECT_EQ(gamble.AmountIfWon(true), 160);
    // Only 5 more would fit, so four times the amount must stop at kLargest.
    EXPECT_EQ(Gamble(kLargest - 5).AmountIfWon(true), kLargest);
}

} // namespace
} // namespace velmora

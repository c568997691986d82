// The PAR sheet: a small game worked out by hand, the real game checked against an independent
// count of a sample of its outcomes and against the figures known for it, and the double-up's
// spread checked by playing every card.

#include "ParSheet.h"

#include "ExactAnalysis.h"
#include "ParSheetJson.h"
#include "ParSheetText.h"
#include "TinyGame.h"
#include "VelmoraEnumeration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace velmora::math {
namespace {

const ParCombination* Find(const ParLineCount& entry, ParCombination::Kind kind, int symbol, int length)
{
    for (const auto& combination : entry.combinations)
        if (combination.kind == kind && combination.symbol == symbol && combination.length == length)
            return &combination;
    return nullptr;
}

TEST(ParSheet, SmallGameWorkedOutByHand)
{
    // See TinyGame.h: a line shows a zero on each reel with chance 1/2, so runs of exactly 3, 4
    // and 5 zeros come on 1/16, 1/32 and 1/32 of the lines; five scatters in 243/1024 games.
    const GameModel model = test::TinyGame();
    EnumerationOptions options;
    const ParSheet sheet = ParSheet::Build(model, ExactAnalysis(model).Run(options));
    ASSERT_EQ(sheet.lineCounts.size(), 2u);
    EXPECT_EQ(sheet.outcomes, 2048u);
    for (const auto& entry : sheet.lineCounts) {
        const std::uint64_t lines = std::uint64_t(entry.summary.lines);
        SCOPED_TRACE(lines);
        struct Expected {
            int length;
            int pays;
            std::uint64_t count;
            Fraction probability;
            Fraction share;
        };
        for (const Expected& e : { Expected { 3, 10, 128, Fraction(1, 16), Fraction(10, 16) },
                 Expected { 4, 20, 64, Fraction(1, 32), Fraction(20, 32) },
                 Expected { 5, 30, 64, Fraction(1, 32), Fraction(30, 32) } }) {
            const ParCombination* zeros = Find(entry, ParCombination::Kind::Line, 0, e.length);
            ASSERT_NE(zeros, nullptr) << e.length;
            EXPECT_EQ(zeros->pays, e.pays);
            EXPECT_EQ(zeros->count, e.count * lines);
            EXPECT_EQ(zeros->probability, e.probability);
            EXPECT_EQ(zeros->returnShare, e.share);
        }
        const ParCombination* scatters = Find(entry, ParCombination::Kind::Scatter, -1, 5);
        ASSERT_NE(scatters, nullptr);
        EXPECT_EQ(scatters->count, 486u);
        EXPECT_EQ(scatters->probability, Fraction(243, 1024));
        EXPECT_EQ(scatters->returnShare, Fraction(972, 1024));
        EXPECT_EQ(entry.combinations.size(), 4u);
        EXPECT_EQ(entry.lineHits, 256 * lines);
        EXPECT_EQ(entry.combinationReturn, Fraction(803, 256));
        EXPECT_EQ(entry.combinationReturn, entry.summary.rtp);
    }
    // Two lines of five zeros with five scatters pay 68; five right suits make it 1024 times that.
    EXPECT_EQ(sheet.liability.lines, 2);
    EXPECT_EQ(sheet.liability.topAward, 68);
    EXPECT_EQ(sheet.liability.credits, 68u * 1024);
    ASSERT_EQ(sheet.reelSymbols.size(), 3u);
    EXPECT_EQ(sheet.reelSymbols[0].first, 0);
    EXPECT_EQ(sheet.reelSymbols[0].second, (std::array<int, kReelCount> { 2, 2, 2, 2, 2 }));
    EXPECT_EQ(sheet.fingerprint, model.Tables().Fingerprint());
    EXPECT_NE(sheet.fingerprint, GameModel::Velmora().Tables().Fingerprint());
}

TEST(ParSheet, NeedsThePayTable)
{
    GameModel model = test::TinyGame();
    EnumerationOptions options;
    const Enumeration enumeration = ExactAnalysis(model).Run(options);
    model.linePay = nullptr;
    EXPECT_THROW(ParSheet::Build(model, enumeration), std::invalid_argument);
    // A pay table that disagrees with what the enumeration paid is caught, not printed.
    model.linePay = [](int symbol, int run) { return symbol == 0 && run >= 3 ? 10 * (run - 1) : 0; };
    EXPECT_THROW(ParSheet::Build(model, enumeration), std::logic_error);
}

// Reel 1 at stop 3 (showing K, the wild and J) with every other reel and row order in full, counted
// window by window with the game's own functions: the combinations each line count pays, the
// paying lines, and the games by scatters.
TEST(ParSheet, CombinationsMatchAnIndependentCountOfASample)
{
    const GameModel model = GameModel::Velmora();
    const std::vector<int> sample { 3 };
    EnumerationOptions options;
    options.threads = 2;
    options.firstReelStops = sample;
    const ParSheet sheet = ParSheet::Build(model, ExactAnalysis(model).Run(options));

    std::map<int, std::map<std::pair<int, int>, std::uint64_t>> lineCombinations; // by line count
    std::map<int, std::uint64_t> scatterGames;
    std::map<int, std::uint64_t> totalWin;
    std::uint64_t games = 0;
    for (int order = 1; order <= kRowOrderCount; ++order)
        for (const int s1 : sample)
            for (int s2 = 1; s2 <= kStopsPerReel; ++s2)
                for (int s3 = 1; s3 <= kStopsPerReel; ++s3)
                    for (int s4 = 1; s4 <= kStopsPerReel; ++s4)
                        for (int s5 = 1; s5 <= kStopsPerReel; ++s5) {
                            const WindowCells cells = WindowFromStops({ s1, s2, s3, s4, s5 }, order);
                            ++games;
                            ++scatterGames[CountScatters(cells)];
                            const SpinScore score = ScoreWindow(cells);
                            std::array<LineWinDetail, kLineCount> details;
                            for (int line = 1; line <= kLineCount; ++line)
                                details[std::size_t(line - 1)] = DescribeLineWin(LineSymbolsOf(cells, line));
                            for (const int lines : kLineChoices) {
                                totalWin[lines] += std::uint64_t(SpinCredits(score, lines, 1));
                                for (int line = 1; line <= lines; ++line) {
                                    const LineWinDetail& detail = details[std::size_t(line - 1)];
                                    if (detail.win > 0)
                                        ++lineCombinations[lines][{ detail.symbol, detail.run }];
                                }
                            }
                        }

    ASSERT_EQ(sheet.outcomes, games);
    for (const auto& entry : sheet.lineCounts) {
        const int lines = entry.summary.lines;
        SCOPED_TRACE(lines);
        std::map<std::pair<int, int>, std::uint64_t> shown;
        std::uint64_t payingLines = 0;
        std::map<int, std::uint64_t> shownScatters;
        for (const auto& combination : entry.combinations) {
            if (combination.kind == ParCombination::Kind::Line) {
                shown[{ combination.symbol, combination.length }] = combination.count;
                payingLines += combination.count;
            } else {
                shownScatters[combination.length] = combination.count;
            }
        }
        EXPECT_EQ(shown, lineCombinations[lines]);
        EXPECT_EQ(entry.lineHits, payingLines);
        for (const auto& [count, gamesWith] : scatterGames) {
            if (ScatterPay(count) > 0) {
                EXPECT_EQ(shownScatters[count], gamesWith) << count << " scatters";
            }
        }
        // The combinations' shares add up to what the windows paid.
        EXPECT_EQ(entry.combinationReturn, Fraction(totalWin[lines], UInt128(games) * UInt128(lines)));
    }
}

class VelmoraParSheet : public ::testing::Test {
protected:
    static const ParSheet& Sheet()
    {
        static const ParSheet kSheet = ParSheet::Build(GameModel::Velmora(), test::FullVelmoraEnumeration());
        return kSheet;
    }
    const ParSheet& m_sheet = Sheet();
};

TEST_F(VelmoraParSheet, SharesAddUpToTheReturnAndEveryLineIsAlike)
{
    const ParLineCount& one = m_sheet.lineCounts.front();
    ASSERT_EQ(one.summary.lines, 1);
    for (const auto& entry : m_sheet.lineCounts) {
        SCOPED_TRACE(entry.summary.lines);
        EXPECT_EQ(entry.combinationReturn, entry.summary.rtp);
        EXPECT_EQ(entry.summary.rtp, Fraction(1804914, 1953125));
        // Each line reads the same symbols equally often, so L lines pay L times what one line pays.
        ASSERT_EQ(entry.combinations.size(), one.combinations.size());
        for (std::size_t i = 0; i < one.combinations.size(); ++i) {
            if (one.combinations[i].kind == ParCombination::Kind::Line) {
                EXPECT_EQ(entry.combinations[i].count, one.combinations[i].count * std::uint64_t(entry.summary.lines));
            }
        }
    }
    EXPECT_TRUE(m_sheet.CombinationsAlikeOnEveryLineCount());
    // The symbols that stand on no strip, or on too few reels, never pay.
    for (const auto& combination : m_sheet.unreachable)
        EXPECT_TRUE(combination.symbol == 6 || combination.symbol == 12) << combination.symbol;
    EXPECT_EQ(m_sheet.unreachable.size(), 7u);
}

TEST_F(VelmoraParSheet, FiguresKnownForTheGame)
{
    // The largest game, 7,962 bets per line at 9 lines, at 20 per line and five right suits.
    const ParLiability& liability = m_sheet.liability;
    EXPECT_EQ(liability.lines, 9);
    EXPECT_EQ(liability.betPerLine, 20);
    EXPECT_EQ(liability.topAward, 7962);
    EXPECT_EQ(liability.gambleFactor, 1024u);
    EXPECT_EQ(liability.credits, 163'061'760u);
    // 9 lines after 10^6 games: about +-0.74 points.
    const ParLineCount& nine = m_sheet.lineCounts.back();
    EXPECT_NEAR(ParSheet::HalfWidth95(nine.summary.sdPerStake, 1'000'000), 0.00742, 0.00002);
    ASSERT_EQ(m_sheet.confidenceGames.front(), 1000u);
    ASSERT_EQ(m_sheet.confidenceGames.back(), 100'000'000u);
    EXPECT_EQ(m_sheet.fingerprint, PayMathTables::OfTheGame().Fingerprint());
    int stops = 0;
    for (const auto& [symbol, counts] : m_sheet.reelSymbols)
        for (const int count : counts)
            stops += count;
    EXPECT_EQ(stops, kReelCount * kStopsPerReel);
}

// A game followed by a gamble plan, played out for every sequence of cards the plan can meet:
// the colour guesses say red, the suit guesses say spades. The spread of the win per unit staked
// that comes out must be the one the sheet derives from E[G^2].
TEST_F(VelmoraParSheet, GambleSpreadMatchesPlayingEveryCard)
{
    for (std::size_t index = 0; index < m_sheet.lineCounts.size(); index += m_sheet.lineCounts.size() - 1) {
        const int lines = m_sheet.lineCounts[index].summary.lines;
        const auto& histogram = test::FullVelmoraEnumeration().byLines[index].histogram;
        for (const auto& plan : m_sheet.gamblePlans) {
            SCOPED_TRACE(plan.name + ", " + std::to_string(lines) + " lines");
            const int guesses = plan.colours + plan.suits;
            int sequences = 1;
            for (int i = 0; i < guesses; ++i)
                sequences *= 4;
            UInt128 sum = 0;
            UInt128 sumOfSquares = 0;
            UInt128 weight = 0;
            for (std::size_t win = 0; win < histogram.size(); ++win) {
                if (histogram[win] == 0)
                    continue;
                for (int sequence = 0; sequence < sequences; ++sequence) {
                    UInt128 amount = win;
                    int cards = sequence;
                    for (int guess = 0; guess < guesses && amount > 0; ++guess, cards /= 4) {
                        const int suit = cards % 4; // 0 spades, 1 clubs, 2 hearts, 3 diamonds
                        const bool colourGuess = guess < plan.colours;
                        const bool right = colourGuess ? suit >= 2 : suit == 0;
                        amount = right ? amount * (colourGuess ? 2 : 4) : 0;
                    }
                    sum += UInt128(histogram[win]) * amount;
                    sumOfSquares += UInt128(histogram[win]) * amount * amount;
                }
                weight += UInt128(histogram[win]) * UInt128(sequences);
            }
            const Fraction mean(sum, weight * UInt128(lines));
            EXPECT_EQ(mean, m_sheet.lineCounts[index].summary.rtp) << "the gamble is fair";
            const double meanSquare = Fraction(sumOfSquares, weight * UInt128(lines) * UInt128(lines)).ToDouble();
            const double sd = std::sqrt(meanSquare - mean.ToDouble() * mean.ToDouble());
            EXPECT_NEAR(plan.sdPerStake[index], sd, 1e-9 * sd);
        }
    }
}

TEST_F(VelmoraParSheet, TextAndJsonCarryTheFigures)
{
    const std::string text = ParSheetText::Render(m_sheet);
    for (const std::string& part : { "Pay tables SHA-256: " + m_sheet.fingerprint, std::string("163,061,760 credits"),
             std::string("1804914/1953125"), std::string("koala (wild) x5"), std::string("5 scatters"),
             std::string("10^6 = 1,000,000"), std::string("+-0.74"), std::string("Var(W G)") })
        EXPECT_NE(text.find(part), std::string::npos) << part;
    for (const char* section : { "\n1. ", "\n2. ", "\n3. ", "\n4. ", "\n5. ", "\n6. ", "\n7. ", "\n8. " })
        EXPECT_NE(text.find(section), std::string::npos) << section;

    const std::string json = ParSheetJson::Render(m_sheet);
    EXPECT_NE(json.find("\"payTablesSha256\": \"" + m_sheet.fingerprint + "\""), std::string::npos);
    EXPECT_NE(json.find("\"credits\": 163061760"), std::string::npos);
    EXPECT_EQ(std::count(json.begin(), json.end(), '{'), std::count(json.begin(), json.end(), '}'));
    EXPECT_EQ(std::count(json.begin(), json.end(), '['), std::count(json.begin(), json.end(), ']'));
}

} // namespace
} // namespace velmora::math

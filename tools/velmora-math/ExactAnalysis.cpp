/*
 * Counts the outcomes as a tree of reels instead of window by window. A branch ends as soon as the
 * reels seen so far fix the win of each line; the remaining reels then matter only for their
 * scatters, which the constructor has tabulated. Run hands out pairs of row order and first-reel
 * stop to threads, each with its own TreeWalk and Enumeration, and adds the partial results once
 * the threads have ended.
 */
#include "ExactAnalysis.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>

namespace velmora::math {

namespace {

using LineCodes = std::array<std::uint32_t, LineTables::kLineSlots>;

// One thread's walk over its share of the reel tree, with its own tallies.
class TreeWalk {
public:
    // The walk keeps references only, so the analysis and the result must outlive it.
    TreeWalk(const ExactAnalysis& analysis, Enumeration& result)
        : m_analysis(analysis)
        , m_tables(analysis.Tables())
        , m_result(result)
        , m_lineCount(m_tables.LineCount())
    {
    }

    // Both arguments count from 0. The depth passed on is the number of reels already fixed, here
    // 1, and also the index of the next reel.
    void FromFirstReel(int order, int stopIndex)
    {
        LineCodes codes {};
        for (int line = 0; line < m_lineCount; ++line)
            codes[std::size_t(line)] = m_tables.Digit(order, 0, stopIndex, line);
        Visit(order, 1, codes, m_tables.Scatters(order, 0, stopIndex));
    }

    // Line wins by line, before they are summed into line counts.
    void Finish()
    {
        for (auto& totals : m_result.byLines) {
            for (int line = 0; line < totals.lines; ++line)
                for (std::size_t symbol = 0; symbol < std::size_t(kSymbolIds); ++symbol)
                    for (std::size_t run = 0; run < 4; ++run) {
                        totals.runWins[symbol][run] += m_lineRunWins[std::size_t(line)][symbol][run];
                        totals.runHits[symbol][run] += m_lineRunHits[std::size_t(line)][symbol][run];
                    }
            totals.scatterWins += std::uint64_t(totals.lines) * m_scatterWinsPerLine;
        }
    }

private:
    // The descent has no other end than the settled test, so it relies on the tables calling each
    // prefix settled by the last reel.
    void Visit(int order, int depth, const LineCodes& codes, int scatters)
    {
        bool settled = true;
        // One open line is enough to go on, so the loop stops at the first it finds.
        for (int line = 0; line < m_lineCount && settled; ++line)
            settled = m_tables.PrefixAt(depth, codes[std::size_t(line)]).settled;
        if (settled) {
            Settle(order, depth, codes, scatters);
            return;
        }
        const std::uint32_t base = std::uint32_t(m_tables.AlphabetSize());
        for (int stop = 0; stop < m_tables.StripLength(depth); ++stop) {
            LineCodes next;
            // A code is the row of symbols read as a number in base AlphabetSize, one digit per
            // reel. In base 10, code 31 followed by digit 4 gives 31*10 + 4 = 314.
            for (int line = 0; line < m_lineCount; ++line)
                next[std::size_t(line)] = codes[std::size_t(line)] * base + m_tables.Digit(order, depth, stop, line);
            Visit(order, depth + 1, next, scatters + m_tables.Scatters(order, depth, stop));
        }
    }

    // Every line is settled after `depth` reels: the rest differ only in their scatters.
    void Settle(int order, int depth, const LineCodes& codes, int scatters)
    {
        // One visit stands for this many reel positions: with 25 stops on each of two remaining
        // reels, 625.
        const std::uint64_t positions = m_analysis.TailPositions(depth);
        m_result.outcomes += positions;

        std::array<int, LineTables::kLineSlots> own {};
        for (int line = 0; line < m_lineCount; ++line) {
            const LineWinDetail& detail = m_tables.PrefixAt(depth, codes[std::size_t(line)]).detail;
            own[std::size_t(line)] = detail.win;
            // A losing line has no run to book, and a run below 2 would give a negative index.
            // Runs of 2 to 5 go to slots 0 to 3.
            if (detail.win > 0) {
                const auto symbol = std::size_t(detail.symbol);
                const auto run = std::size_t(detail.run - 2);
                m_lineRunWins[std::size_t(line)][symbol][run] += positions * std::uint64_t(detail.win);
                m_lineRunHits[std::size_t(line)][symbol][run] += positions;
            }
        }
        // Eight slots match the constructor's limit on line counts.
        std::array<int, 8> base {};
        const std::size_t countsPlayed = m_result.byLines.size();
        for (std::size_t i = 0; i < countsPlayed; ++i) {
            const int lines = m_result.byLines[i].lines;
            for (int line = 0; line < lines; ++line)
                base[i] += own[std::size_t(line)];
        }

        // tail[n] is the number of remaining positions that add n scatters; together the entries
        // make up the positions booked above.
        const auto& tail = m_analysis.TailScatters(order, depth);
        for (std::size_t added = 0; added < tail.size(); ++added) {
            const std::uint64_t games = tail[added];
            if (games == 0)
                continue;
            const int total = scatters + int(added);
            const int pay = m_tables.ScatterPayOf(total);
            if (total >= m_analysis.TriggerScatters())
                m_result.triggers += games;
            m_result.scatterGames[std::size_t(total)] += games;
            m_scatterWinsPerLine += games * std::uint64_t(pay);
            for (std::size_t i = 0; i < countsPlayed; ++i) {
                auto& histogram = m_result.byLines[i].histogram;
                // With line wins of 20, 9 lines and a scatter pay of 5, the slot is 20 + 9*5 = 65.
                // Nothing grows the histogram here, so m_maxWinPerLine must be a true upper bound.
                histogram[std::size_t(base[i] + m_result.byLines[i].lines * pay)] += games;
            }
        }
    }

    const ExactAnalysis& m_analysis;
    const LineTables& m_tables;
    Enumeration& m_result;
    int m_lineCount;
    // Kept by line, so that a settled branch books each win once and not again for each line
    // count.
    std::array<std::array<std::array<std::uint64_t, 4>, kSymbolIds>, LineTables::kLineSlots> m_lineRunWins {};
    std::array<std::array<std::array<std::uint64_t, 4>, kSymbolIds>, LineTables::kLineSlots> m_lineRunHits {};
    std::uint64_t m_scatterWinsPerLine = 0;
};

} // namespace

ExactAnalysis::ExactAnalysis(const GameModel& model)
    : m_tables(model)
    , m_lineCounts(model.lineCounts)
    , m_triggerScatters(model.triggerScatters)
{
    if (m_lineCounts.empty() || m_lineCounts.size() > 8)
        throw std::invalid_argument("between one and eight line counts are analysed");
    for (int lines : m_lineCounts)
        if (lines < 1 || lines > m_tables.LineCount())
            throw std::invalid_argument("a line count exceeds the game's pay lines");
    // The best line win and the best scatter pay need not occur together; the sum only has to be
    // large enough to size the histograms.
    m_maxWinPerLine = m_tables.MaxLineWin() + model.MaxScatterPay();

    // Filled from the last reel backwards, as each entry needs the one after it. With 25 stops a
    // reel, the entries from the end are 1, 25, 625.
    m_tailPositions[kReelCount] = 1;
    for (int depth = kReelCount - 1; depth >= 0; --depth)
        m_tailPositions[std::size_t(depth)]
            = m_tailPositions[std::size_t(depth + 1)] * std::uint64_t(m_tables.StripLength(depth));

    m_tailScatters.resize(std::size_t(m_tables.RowOrderCount()));
    for (int order = 0; order < m_tables.RowOrderCount(); ++order) {
        auto& tails = m_tailScatters[std::size_t(order)];
        // With no reels left there is one way to add no scatters.
        tails[kReelCount] = { 1 };
        for (int depth = kReelCount - 1; depth >= 0; --depth) {
            const auto& after = tails[std::size_t(depth + 1)];
            // One more reel adds at most kRowCount scatters, hence the extra slots. If the later
            // reels give {22, 3}, a stop showing one scatter adds 22 to slot 1 and 3 to slot 2.
            std::vector<std::uint64_t> counts(after.size() + kRowCount, 0);
            for (int stop = 0; stop < m_tables.StripLength(depth); ++stop) {
                const int here = m_tables.Scatters(order, depth, stop);
                for (std::size_t added = 0; added < after.size(); ++added)
                    counts[added + std::size_t(here)] += after[added];
            }
            tails[std::size_t(depth)] = std::move(counts);
        }
    }
}

Enumeration ExactAnalysis::Run(const EnumerationOptions& options) const
{
    std::vector<std::pair<int, int>> tasks;
    for (int order = 0; order < m_tables.RowOrderCount(); ++order) {
        if (options.firstReelStops.empty()) {
            for (int stop = 0; stop < m_tables.StripLength(0); ++stop)
                tasks.emplace_back(order, stop);
        } else {
            for (int stop : options.firstReelStops) {
                // Callers count stops from 1, the tables from 0. A bad stop throws here, before a
                // thread starts. A stop listed twice is counted twice.
                if (stop < 1 || stop > m_tables.StripLength(0))
                    throw std::invalid_argument("reel-1 stop out of range");
                tasks.emplace_back(order, stop - 1);
            }
        }
    }

    // More threads than tasks would leave some idle, so 8 threads for 6 tasks become 6. The inner
    // max keeps the upper bound from falling below 1.
    const int threadCount = std::clamp(options.threads, 1, int(std::max<std::size_t>(tasks.size(), 1)));
    std::vector<Enumeration> partials(std::size_t(threadCount), Enumeration(m_lineCounts, m_maxWinPerLine));
    std::atomic<std::size_t> nextTask { 0 };
    const auto work = [&](std::size_t index) {
        TreeWalk walk(*this, partials[index]);
        // The atomic increment gives each task to one thread, and whoever finishes early takes the
        // next. The tallies need no lock, as each walk writes to its own partial.
        for (std::size_t task = nextTask++; task < tasks.size(); task = nextTask++)
            walk.FromFirstReel(tasks[task].first, tasks[task].second);
        walk.Finish();
    };
    {
        // The closing brace joins the helpers, so the partials are complete before they are added.
        // The calling thread works as index 0, and with one thread no helper starts.
        std::vector<std::jthread> helpers;
        for (int index = 1; index < threadCount; ++index)
            helpers.emplace_back(work, std::size_t(index));
        work(0);
    }

    Enumeration result(m_lineCounts, m_maxWinPerLine);
    // Whole-number sums do not depend on which thread took which task, so the thread count does
    // not change the figures.
    for (const auto& partial : partials)
        result.Add(partial);
    result.Trim();
    return result;
}

} // namespace velmora::math

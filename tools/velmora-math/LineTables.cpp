/*
 * Turns the model's strips, lines and pays into flat arrays so that scoring needs no calls back
 * into the model. The constructor numbers the symbols, stores each line's digit for every order,
 * reel and stop, scores all possible full lines, and then works back from five reels to one to
 * find which prefixes are settled. Spin adds up the stored digits and uses the sums as indexes
 * into the full-line wins. After construction the tables are only read.
 */
#include "LineTables.h"

#include <algorithm>
#include <stdexcept>

namespace velmora::math {

LineTables::LineTables(const GameModel& model)
    : m_lineCount(int(model.lines.size()))
    , m_rowOrderCount(model.rowOrderCount)
{
    if (m_lineCount > kLineCount || m_lineCount > kLineSlots)
        throw std::invalid_argument("too many pay lines");

    std::vector<Symbol> alphabet;
    for (int reel = 0; reel < kReelCount; ++reel) {
        const auto& strip = model.strips[std::size_t(reel)];
        if (strip.empty())
            throw std::invalid_argument("empty reel strip");
        m_stripLengths[std::size_t(reel)] = int(strip.size());
        m_maxStrip = std::max(m_maxStrip, strip.size());
        alphabet.insert(alphabet.end(), strip.begin(), strip.end());
    }
    // Sorting and removing duplicates gives each symbol its digit, the position in this list; the
    // binary search in digitOf relies on the sorted order.
    std::sort(alphabet.begin(), alphabet.end());
    alphabet.erase(std::unique(alphabet.begin(), alphabet.end()), alphabet.end());
    m_alphabetSize = int(alphabet.size());
    if (m_alphabetSize > 40) // 40^5 prefixes still fit the 32-bit line codes
        throw std::invalid_argument("too many different symbols on the strips");
    const auto digitOf = [&](Symbol symbol) {
        return std::uint8_t(std::lower_bound(alphabet.begin(), alphabet.end(), symbol) - alphabet.begin());
    };

    // With 10 symbols the weights are 10000, 1000, 100, 10 and 1, and place ends at 100000, the
    // number of full lines.
    std::array<std::uint32_t, kReelCount> placeValue {};
    std::uint32_t place = 1;
    for (int reel = kReelCount - 1; reel >= 0; --reel) {
        placeValue[std::size_t(reel)] = place;
        place *= std::uint32_t(m_alphabetSize);
    }

    // All reels get room for the longest strip, so one formula finds any cell. With a longest
    // strip of 25, order 1, reel 2, stop 3 (from 0) is cell (1 x 5 + 2) x 25 + 3 = 178, and its
    // line slots begin at 178 x 16 = 2848.
    const std::size_t cells = std::size_t(m_rowOrderCount) * kReelCount * m_maxStrip;
    m_digits.assign(cells * kLineSlots, 0);
    m_placed.assign(cells * kLineSlots, 0);
    m_scatters.assign(cells, 0);
    for (int order = 0; order < m_rowOrderCount; ++order)
        for (int reel = 0; reel < kReelCount; ++reel)
            for (int stop = 0; stop < m_stripLengths[std::size_t(reel)]; ++stop) {
                const std::size_t base = CellBase(order, reel, stop);
                for (int line = 0; line < m_lineCount; ++line) {
                    const int row = model.lines[std::size_t(line)][std::size_t(reel)];
                    // The model counts reels, stops and orders from 1, these tables from 0.
                    const std::uint8_t digit = digitOf(model.CellSymbol(reel + 1, stop + 1, row, order + 1));
                    m_digits[base + std::size_t(line)] = digit;
                    m_placed[base + std::size_t(line)] = digit * placeValue[std::size_t(reel)];
                }
                int scatters = 0;
                for (int row = 1; row <= kRowCount; ++row)
                    scatters += model.isScatter(model.CellSymbol(reel + 1, stop + 1, row, order + 1)) ? 1 : 0;
                // Scatters are kept once per cell, not per line slot, hence the division.
                m_scatters[base / kLineSlots] = std::uint8_t(scatters);
            }

    for (int count = 0; count <= kMaxScatters; ++count)
        m_scatterPays[std::size_t(count)] = model.scatterPay(count);

    // Every full line the strips can spell, scored by the game's own line function.
    const std::size_t fullCount = place;
    m_prefixes[kReelCount].resize(fullCount);
    m_fullWins.resize(fullCount);
    for (std::uint32_t index = 0; index < fullCount; ++index) {
        LineSymbols symbols {};
        std::uint32_t rest = index;
        // Peels the digits off from the last reel, the least significant, back to the first.
        for (int reel = kReelCount - 1; reel >= 0; --reel) {
            symbols[std::size_t(reel)] = alphabet[rest % std::uint32_t(m_alphabetSize)];
            rest /= std::uint32_t(m_alphabetSize);
        }
        const LineWinDetail detail = model.describeLine(symbols);
        // Wins are stored in 16 bits, which sets the upper limit of 32767. Symbol and run are
        // checked only for a paying line.
        if (detail.win < 0 || detail.win > 32767
            || (detail.win > 0
                && (detail.symbol < 0 || detail.symbol >= kSymbolIds || detail.run < 2 || detail.run > 5)))
            throw std::invalid_argument("line function returned a win outside the pay table");
        m_prefixes[kReelCount][index] = { true, detail };
        m_fullWins[index] = std::int16_t(detail.win);
        m_maxLineWin = std::max(m_maxLineWin, detail.win);
    }
    // A prefix is settled when every continuation gives the same win, paid by the same run.
    for (int depth = kReelCount - 1; depth >= 1; --depth) {
        const auto& children = m_prefixes[std::size_t(depth + 1)];
        auto& level = m_prefixes[std::size_t(depth)];
        level.resize(children.size() / std::size_t(m_alphabetSize));
        for (std::size_t index = 0; index < level.size(); ++index) {
            const Prefix& first = children[index * std::size_t(m_alphabetSize)];
            bool settled = first.settled;
            for (int digit = 1; settled && digit < m_alphabetSize; ++digit) {
                const Prefix& child = children[index * std::size_t(m_alphabetSize) + std::size_t(digit)];
                settled = child.settled && child.detail == first.detail;
            }
            level[index] = settled ? first : Prefix {};
        }
    }
    // The empty prefix is always marked unsettled, whatever the level below says.
    m_prefixes[0].assign(1, Prefix {});
}

// Stops and order are not range-checked; the line count is clamped.
LineTables::SpinTally LineTables::Spin(const std::array<int, kReelCount>& stopIndex, int order, int lines) const
{
    const std::uint32_t* r0 = PlacedDigits(order, 0, stopIndex[0]);
    const std::uint32_t* r1 = PlacedDigits(order, 1, stopIndex[1]);
    const std::uint32_t* r2 = PlacedDigits(order, 2, stopIndex[2]);
    const std::uint32_t* r3 = PlacedDigits(order, 3, stopIndex[3]);
    const std::uint32_t* r4 = PlacedDigits(order, 4, stopIndex[4]);
    int scatters = 0;
    for (int reel = 0; reel < kReelCount; ++reel)
        scatters += Scatters(order, reel, stopIndex[std::size_t(reel)]);
    // All slots at once (the unused ones add up to 0): the compiler turns this into vector adds.
    std::array<std::uint32_t, kLineSlots> codes;
    // Each digit is below the base, so the additions never carry and the sum is exactly the
    // full-line index.
    for (std::size_t slot = 0; slot < kLineSlots; ++slot)
        codes[slot] = r0[slot] + r1[slot] + r2[slot] + r3[slot] + r4[slot];
    // Clamping must come before the win is added up: an unused slot has code 0, which is a real
    // index and would add the win of a line made of the first symbol throughout.
    lines = std::clamp(lines, 0, m_lineCount);
    // Scatters pay on every played line: 20 lines with a scatter pay of 2 start at 40.
    int win = lines * m_scatterPays[std::size_t(scatters)];
    for (int line = 0; line < lines; ++line)
        win += m_fullWins[codes[std::size_t(line)]];
    return { win, scatters };
}

} // namespace velmora::math

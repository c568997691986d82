/*
 * Turns the successive draws of one Random into a byte stream or into text lines, so the output
 * stands in draw order. The raw path fills a buffer before each write, the other builds one line
 * per game, and both test the stream after each write and again after the last flush.
 */
#include "RngOutput.h"

#include "game/Gamble.h"
#include "game/GameDraw.h"
#include "platform/Random.h"
#include "platform/SystemRandom.h"

#include <algorithm>
#include <string>
#include <vector>

namespace velmora::math {

bool RngOutput::WriteFromOutcomeGenerator(RngOutputKind kind, std::uint64_t count, std::ostream& out)
{
    SystemRandom outcomes;
    return kind == RngOutputKind::Raw ? WriteRaw(outcomes, count, out) : WriteOutcomes(outcomes, count, out);
}

bool RngOutput::WriteRaw(Random& outcomes, std::uint64_t words, std::ostream& out)
{
    std::vector<char> bytes;
    bytes.reserve(std::size_t(kWordsPerWrite * 8));
    for (std::uint64_t done = 0; done < words;) {
        // The last batch may be short: 5000 words go out as 4096 and then 904.
        const std::uint64_t batch = std::min(kWordsPerWrite, words - done);
        bytes.clear();
        for (std::uint64_t i = 0; i < batch; ++i) {
            const std::uint64_t word = outcomes.NextBits();
            // Shifting from the low byte up gives the same bytes on any host, whatever its own
            // byte order.
            for (int byte = 0; byte < 8; ++byte)
                bytes.push_back(char((word >> (8 * byte)) & 0xFF));
        }
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out)
            return false;
        done += batch;
    }
    out.flush();
    return bool(out);
}

bool RngOutput::WriteOutcomes(Random& outcomes, std::uint64_t games, std::ostream& out)
{
    out << kOutcomesHeader << '\n';
    std::string line;
    for (std::uint64_t game = 0; game < games; ++game) {
        const GameDraw draw = GameDraw::From(outcomes);
        // Both draws advance the same generator, so swapping them would change the lines.
        const int suit = DrawCardSuit(outcomes);
        line.clear();
        for (const int stop : draw.startStops)
            line += std::to_string(stop) + ' ';
        line += std::to_string(draw.rowOrder) + ' ' + std::to_string(suit) + '\n';
        out << line;
        if (!out)
            return false;
    }
    out.flush();
    return bool(out);
}

} // namespace velmora::math

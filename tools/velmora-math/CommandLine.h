#pragma once
// The options of velmora-math, parsed without side effects so that tests can check every error.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace velmora::math {

enum class Command {
    Analyze,
    Simulate,
    Par,
    Rng,
    Audit,
    Help,
    Version,
};

// What `rng` writes: the outcome generator's raw words, or each game's draws.
enum class RngOutputKind {
    Raw,
    Outcomes,
};

struct CommandOptions {
    Command command = Command::Analyze;
    bool json = false;
    std::string svgPath; // "-": the chart goes to stdout, in place of the report
    int threads = 1;
    std::uint64_t games = 10'000'000;
    int lines = 9;
    std::uint64_t seed = 1;
    bool tablesText = false; // par --tables: the canonical text of the pay tables instead of the sheet
    RngOutputKind rngOutput = RngOutputKind::Raw;
    std::uint64_t rngCount = 0; // rng: words (raw) or games (outcomes)
    std::string auditFolder;    // audit: the settings folder; empty for the game's own

    bool ChartToStdout() const { return svgPath == "-"; }
};

class CommandLine {
public:
    static constexpr int kMaxThreads = 64;

    // Options or a one-line error message. defaultThreads fills --threads when it is not given.
    static std::variant<CommandOptions, std::string> Parse(
        const std::vector<std::string>& arguments, int defaultThreads);
    static std::string Help();
    // "velmora-math <version>".
    static std::string Version();
};

} // namespace velmora::math

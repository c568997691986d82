// velmora-math: the exact return of Velmora and simulations that check it. See --help.

#include "AnalysisReport.h"
#include "CommandLine.h"
#include "ExactAnalysis.h"
#include "ParSheet.h"
#include "ParSheetJson.h"
#include "ParSheetText.h"
#include "ProgressBar.h"
#include "ReportJson.h"
#include "ReportText.h"
#include "RngOutput.h"
#include "Simulator.h"
#include "WinChart.h"
#include "audit/AuditCommand.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <thread>

using namespace velmora::math;

namespace {

// Measured on the steady clock, so a change of the system time during a long run cannot distort
// the figure.
double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Returns the exit status as well as printing the message, so that a caller can return the call
// itself.
int CannotWriteChart(const std::string& path)
{
    std::cerr << "velmora-math: cannot write the chart to '" << path << "'\n";
    return 1;
}

int Analyze(const CommandOptions& options)
{
    // A chart file that cannot be written is refused before the analysis and its report.
    std::ofstream chartFile;
    if (!options.svgPath.empty() && !options.ChartToStdout()) {
        // Opening with trunc empties an existing chart at once, well before the new one is drawn.
        chartFile.open(options.svgPath, std::ios::binary | std::ios::trunc);
        if (!chartFile)
            return CannotWriteChart(options.svgPath);
    }

    const GameModel model = GameModel::Velmora();
    const auto start = std::chrono::steady_clock::now();
    const ExactAnalysis analysis(model);
    EnumerationOptions enumerationOptions;
    enumerationOptions.threads = options.threads;
    const Enumeration enumeration = analysis.Run(enumerationOptions);
    // SecondsSince is evaluated before Build is entered, so the time covers the enumeration but
    // not the making of the report.
    const AnalysisReport report = AnalysisReport::Build(model, enumeration, options.threads, SecondsSince(start));

    // With the chart on standard output the report is left out, whatever options.json says, so the
    // stream holds nothing but the SVG. The flush comes before the test because a failed write may
    // only show once the buffer is emptied.
    if (options.ChartToStdout()) {
        std::cout << WinChart::Svg(report) << std::flush;
        return std::cout ? 0 : CannotWriteChart("-");
    }
    // The report first, so that a chart that fails on the way (a full disk) loses nothing else.
    std::cout << (options.json ? ReportJson::Analysis(report) : ReportText::Analysis(report)) << std::flush;
    if (chartFile.is_open()) {
        chartFile << WinChart::Svg(report);
        // Closing writes out what is still buffered and sets the fail state if that goes wrong, so
        // the test has to come after it.
        chartFile.close();
        if (!chartFile)
            return CannotWriteChart(options.svgPath);
    }
    return 0;
}

// Counts the exact figures first, then plays the random games, so that the report can set the
// measured return beside the exact one for the same number of lines.
int Simulate(const CommandOptions& options)
{
    const GameModel model = GameModel::Velmora();
    const ExactAnalysis analysis(model);
    EnumerationOptions enumerationOptions;
    enumerationOptions.threads = options.threads;
    const Enumeration enumeration = analysis.Run(enumerationOptions);
    // The result of ForLines is dereferenced directly, so options.lines must be a line count that
    // the enumeration holds.
    const LineCountSummary exact = MathSummary::Summarise(enumeration, *enumeration.ForLines(options.lines));

    SimulationOptions simulation;
    simulation.games = options.games;
    simulation.lines = options.lines;
    simulation.seed = options.seed;
    simulation.threads = options.threads;
    const Simulator simulator(model);
    // Shared between the simulator, which is handed its address, and the progress bar, hence
    // atomic. It is declared outside the block below so that it outlives the bar.
    std::atomic<std::uint64_t> gamesDone { 0 };
    // Started after the exact count, so the reported seconds are those of the simulation alone.
    const auto start = std::chrono::steady_clock::now();
    SimulationResult result;
    {
        // The inner block destroys the bar as soon as the run ends, before any of the report is
        // printed.
        const ProgressBar progress(gamesDone, simulation.games);
        result = simulator.Run(simulation, &gamesDone);
    }

    SimulationReport report;
    report.game = model.name;
    report.options = simulation;
    report.result = result;
    report.seconds = SecondsSince(start);
    report.exactRtp = exact.rtp;
    report.exactSdPerStake = exact.sdPerStake;
    report.exactHitFrequency = exact.hitFrequency;
    report.exactTriggerChance = exact.triggerChance;
    std::cout << (options.json ? ReportJson::Simulation(report) : ReportText::Simulation(report));
    return 0;
}

// The PAR sheet, or with --tables the canonical text of the tables it fingerprints.
int Par(const CommandOptions& options)
{
    const GameModel model = GameModel::Velmora();
    // The tables' text needs no enumeration, so this path returns before the costly count, and
    // options.json has no effect on it.
    if (options.tablesText) {
        std::cout << model.Tables().CanonicalText();
        return 0;
    }
    EnumerationOptions enumerationOptions;
    enumerationOptions.threads = options.threads;
    const Enumeration enumeration = ExactAnalysis(model).Run(enumerationOptions);
    const ParSheet sheet = ParSheet::Build(model, enumeration);
    std::cout << (options.json ? ParSheetJson::Render(sheet) : ParSheetText::Render(sheet));
    return 0;
}

// The game's outcome generator, as the game draws from it, for a lab's tests.
int Rng(const CommandOptions& options)
{
    // Has to come before any output on the standard streams. Unsynchronised, std::cout may buffer
    // for itself, which matters when much is written.
    std::ios::sync_with_stdio(false);
    if (!RngOutput::WriteFromOutcomeGenerator(options.rngOutput, options.rngCount, std::cout)) {
        std::cerr << "velmora-math: cannot write to standard output\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // hardware_concurrency may return 0 when the number of cores is unknown, and that 0 is passed
    // on to Parse as it is.
    const auto parsed = CommandLine::Parse(arguments, int(std::thread::hardware_concurrency()));
    // Parse gives either an error message or the options. A command line that is refused exits
    // with 2, a command that fails while running with 1.
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "velmora-math: " << *error << " (see velmora-math --help)\n";
        return 2;
    }
    const auto& options = std::get<CommandOptions>(parsed);
    // An exception that leaves a command ends here as a message and exit status 1.
    try {
        switch (options.command) {
        case Command::Help:
            std::cout << CommandLine::Help();
            return 0;
        case Command::Version:
            std::cout << CommandLine::Version() << "\n";
            return 0;
        case Command::Simulate:
            return Simulate(options);
        case Command::Analyze:
            return Analyze(options);
        case Command::Par:
            return Par(options);
        case Command::Rng:
            return Rng(options);
        case Command::Audit:
            return RunAudit(options);
        }
    } catch (const std::exception& error) {
        std::cerr << "velmora-math: " << error.what() << "\n";
        return 1;
    }
    // Each case above returns, so this is reached only by a command value that matches none of
    // them.
    return 0;
}

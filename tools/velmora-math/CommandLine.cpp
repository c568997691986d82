/*
 * Turns the words of a command line into a CommandOptions or a one-line error, and holds the help
 * and version texts. Parse first looks for a request for help or the version, then walks the
 * arguments once, sorting them into a command, words for that command and options with their
 * values. Options may stand before the command they belong to, so whether they suit it is checked
 * only after the walk, from the list of names collected on the way. Nothing is printed or opened
 * here; the result alone tells the caller what to do.
 */
#include "CommandLine.h"

#include "paytable/PayMath.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace velmora::math {

namespace {

// The whole text must be decimal digits that fit 64 bits. from_chars skips no spaces and takes no
// sign for an unsigned type, so " 5", "+5" and "-5" fail at the first character.
std::optional<std::uint64_t> ParseCount(const std::string& text)
{
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Three ways to fail: no text (as in `--seed=`), no number or one too large
    // (18446744073709551616 is one past the top), and something left over: "12x" parses as 12 but
    // stops before the x.
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// ---- The PAR sheet's command: `par [--json | --tables] [--threads T]` ----

bool IsParCommand(const std::string& word) { return word == "par"; }

// Why the par options given do not go together with the command; empty when they do.
std::string ParOptionsError(const std::vector<std::string>& given, const CommandOptions& options)
{
    // This runs before the clash with --json is looked at, so `analyze --tables --json` is told
    // that --tables belongs to par, which is the more useful of the two messages.
    for (const auto& option : given)
        if (option == "--tables" && options.command != Command::Par)
            return "option --tables belongs to the par command";
    // Each of the two replaces the sheet's usual form with another, so only one can be served.
    if (options.tablesText && options.json)
        return "options --tables and --json do not go together";
    return {};
}

// ---- end of the PAR sheet's command ----

// ---- The outcome generator's output: `rng raw COUNT` | `rng outcomes GAMES` ----

// The words after `rng`: what to write and how much. Empty when they are right, else the error.
std::string ParseRngArguments(const std::vector<std::string>& words, CommandOptions& options)
{
    // The checks follow the order in which the words are typed, so the message names the first
    // thing that is wrong: the kind, then the missing count, then a surplus word, then the count's
    // value.
    if (words.empty())
        return "rng needs what to write: raw COUNT or outcomes GAMES";
    if (words[0] == "raw")
        options.rngOutput = RngOutputKind::Raw;
    else if (words[0] == "outcomes")
        options.rngOutput = RngOutputKind::Outcomes;
    else
        return "rng writes raw or outcomes, not '" + words[0] + "'";
    // The noun for the messages below: `rng raw` alone answers that it needs the number of words,
    // `rng outcomes` the number of games.
    const std::string what = options.rngOutput == RngOutputKind::Raw ? "words" : "games";
    if (words.size() < 2)
        return "rng " + words[0] + " needs the number of " + what;
    if (words.size() > 2)
        return "unexpected argument '" + words[2] + "'";
    const auto count = ParseCount(words[1]);
    // The null test must come first, since the count may be read only when parsing succeeded. `rng
    // raw 0` parses and is refused for its value.
    if (!count || *count < 1)
        return "rng " + words[0] + " needs a whole number of " + what + " of at least 1, not '" + words[1] + "'";
    options.rngCount = *count;
    return {};
}

// ---- end of the outcome generator's output ----

// ---- The audit's command: `audit [FOLDER] [--json] [--threads T]` ----

bool IsAuditCommand(const std::string& word) { return word == "audit"; }

// The audit takes one word after it, the settings folder.
bool TakesFolder(const CommandOptions& options)
{
    // Becomes false once a folder is stored, so in `audit a b` the word b falls through to the
    // "unexpected argument" error.
    return options.command == Command::Audit && options.auditFolder.empty();
}

// ---- end of the audit's command ----

} // namespace

// Returns at the first error it meets, so a caller sees one message at a time. The arguments are
// the words after the program's name. When an option is repeated the last value stands: `--seed 1
// --seed 2` gives 2.
std::variant<CommandOptions, std::string> CommandLine::Parse(
    const std::vector<std::string>& arguments, int defaultThreads)
{
    CommandOptions options;
    // The default is brought into the range that --threads itself accepts: 0 becomes 1, and 128
    // becomes 64.
    options.threads = std::clamp(defaultThreads, 1, kMaxThreads);
    // Kept apart from options.command, which already says Analyze before any word is read and so
    // cannot tell whether a command was given.
    bool commandSeen = false;
    std::vector<std::string> rngWords; // the words after `rng`
    std::vector<std::string> given;    // options as written, to check that they suit the command

    // A request for help is answered even beside options that are wrong.
    for (const auto& argument : arguments)
        if (argument == "--help" || argument == "-h") {
            // This scan does not know which arguments are values, so `--svg --help` also ends
            // here. It runs before the scan for the version, so help wins when both are asked for.
            options.command = Command::Help;
            return options;
        }
    // So is a request for the version.
    for (const auto& argument : arguments)
        if (argument == "--version") {
            options.command = Command::Version;
            return options;
        }

    // An index rather than a range loop, because reading an option's value moves i past the
    // argument that held it.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        // The bare word asks for help only where a command could stand: `audit help` means a
        // folder named help. Unlike --help it is met in order, so an error before it is reported
        // first.
        if (argument == "help" && !commandSeen) {
            options.command = Command::Help;
            return options;
        }
        // Anything without two leading dashes is a word, a single dash included: `-x` is reported
        // as an unknown command.
        if (argument.rfind("--", 0) != 0) {
            if (commandSeen && options.command == Command::Rng) {
                // Words after `rng` are only collected here and judged after the loop, once the
                // options have been checked.
                rngWords.push_back(argument);
                continue;
            }
            // An empty word is not taken as a folder, because an empty auditFolder already means
            // the game's own; `audit ""` is an error instead.
            if (commandSeen && TakesFolder(options) && !argument.empty()) {
                options.auditFolder = argument;
                continue;
            }
            if (commandSeen)
                return "unexpected argument '" + argument + "'";
            if (argument == "analyze" || argument == "analyse")
                options.command = Command::Analyze;
            else if (argument == "simulate")
                options.command = Command::Simulate;
            else if (IsParCommand(argument))
                options.command = Command::Par;
            else if (argument == "rng")
                options.command = Command::Rng;
            else if (IsAuditCommand(argument))
                options.command = Command::Audit;
            else
                return "unknown command '" + argument + "'";
            commandSeen = true;
            continue;
        }

        std::optional<std::string> inlineValue;
        // Splits at the first equals sign, so `--svg=a=b` names the file a=b. The argument keeps
        // the bare name, which the comparisons, the messages and the list of given options rely
        // on.
        if (const auto equals = argument.find('='); equals != std::string::npos) {
            inlineValue = argument.substr(equals + 1);
            argument.resize(equals);
        }
        // Call this at most once per option: without an inline value each call consumes the next
        // argument. That argument is taken whatever it looks like, which lets `--svg -` work and
        // makes `--threads --json` fail as a number.
        const auto value = [&]() -> std::optional<std::string> {
            if (inlineValue)
                return inlineValue;
            if (i + 1 < arguments.size())
                return arguments[++i];
            return std::nullopt;
        };

        if (argument == "--json") {
            // Refused even when empty, as in `--json=`, so that `--json=false` is not mistaken for
            // switching JSON on.
            if (inlineValue)
                return "option --json takes no value";
            options.json = true;
        } else if (argument == "--tables") { // par
            if (inlineValue)
                return "option --tables takes no value";
            options.tablesText = true;
        } else if (argument == "--svg") {
            const auto path = value();
            if (!path || path->empty())
                return "option --svg needs a file name";
            options.svgPath = *path;
        } else if (argument == "--threads" || argument == "--games" || argument == "--lines" || argument == "--seed") {
            const auto text = value();
            if (!text)
                return "option " + argument + " needs a value";
            const auto number = ParseCount(*text);
            if (!number)
                return "option " + argument + " needs a whole number, not '" + *text + "'";
            if (argument == "--threads") {
                // The range is checked at 64 bits before the cast to int; otherwise 4294967297
                // could turn into 1 and pass.
                if (*number < 1 || *number > std::uint64_t(kMaxThreads))
                    return "option --threads must be 1 to " + std::to_string(kMaxThreads);
                options.threads = int(*number);
            } else if (argument == "--games") {
                if (*number < 1)
                    return "option --games must be at least 1";
                options.games = *number;
            } else if (argument == "--lines") {
                // Widens the choice instead of narrowing the number, for the same reason as with
                // --threads.
                const auto isChoice = [&](int lines) { return std::uint64_t(lines) == *number; };
                if (!std::any_of(kLineChoices.begin(), kLineChoices.end(), isChoice))
                    return "option --lines must be 1, 3, 5, 7 or 9";
                options.lines = int(*number);
            } else {
                // Every 64-bit value is a valid seed, 0 included, so there is no range to check.
                options.seed = *number;
            }
        } else {
            return "unknown option '" + argument + "'";
        }
        // Reached only by options that were accepted, and without their values.
        given.push_back(argument);
    }

    // The command is final from here on, so `--games 5 simulate` passes just as `simulate --games
    // 5` does.
    for (const auto& option : given) {
        const bool forSimulation = option == "--games" || option == "--lines" || option == "--seed";
        if (forSimulation && options.command != Command::Simulate)
            return "option " + option + " belongs to the simulate command";
        if (option == "--svg" && options.command != Command::Analyze)
            return "option --svg belongs to the analyze command";
    }
    if (auto error = ParOptionsError(given, options); !error.empty())
        return error;
    if (options.command == Command::Rng) {
        // No option at all goes with rng, not even --threads. One that belongs to another command,
        // such as --games, has already been refused above with its own message.
        if (!given.empty())
            return "option " + given.front() + " does not go with the rng command";
        if (auto error = ParseRngArguments(rngWords, options); !error.empty())
            return error;
    }
    // Only analyze can get here with a chart path. A chart written to a file leaves standard
    // output free, so `--svg out.svg --json` is allowed.
    if (options.ChartToStdout() && options.json)
        return "--svg - writes the chart where the report would go, so --json cannot be given with it";
    return options;
}

// The limits and defaults in this text are typed by hand: 64 threads, 10000000 games, 9 lines and
// seed 1 must be changed together with kMaxThreads and CommandOptions.
std::string CommandLine::Help()
{
    // A raw string keeps line breaks and spaces as typed, so the text starts right after the
    // opening bracket. A closing bracket directly followed by a double quote would end it early.
    return R"(velmora-math: the exact return of Velmora, and simulations that check it

Usage:
  velmora-math [analyze] [--json] [--svg FILE] [--threads T]
  velmora-math simulate [--games N] [--lines L] [--seed S] [--threads T] [--json]
  velmora-math par [--json | --tables] [--threads T]
  velmora-math rng raw COUNT | rng outcomes GAMES
  velmora-math audit [FOLDER] [--json] [--threads T]
  velmora-math --help | --version

Commands:
  analyze   (the default) Counts every outcome: each of the 25^5 reel positions under each of the
            six row orders, scored as the game scores a spin, for 1, 3, 5, 7 and 9 lines. Reports
            the return to player as an exact fraction and a percentage, hit frequency, share of
            wins at or below the stake, standard deviation and volatility index (90% and 95%),
            the largest win and how often it comes, the chance of three or more scatters, what
            each symbol's runs and the scatter pay add to the return, and the distribution of the
            win per game in multiples of the stake. Then the double-up's odds and what an award
            of 0 to 10 free games per trigger would do to the return.
  simulate  Plays games with the game's own random draws (five start stops, then the row order)
            and reports the measured return with its 95% confidence interval beside the exact
            return, and the hit frequency. Games run in blocks of 1,048,576, each block drawing
            from its own stream derived from the seed, so a seed gives the same figures with any
            number of threads. A progress bar shows on a terminal when a run takes over a second.
  par       The PAR sheet, from the same exact count: per line count the return, hit frequency,
            standard deviation and volatility index; every paying combination with its count,
            probability and share of the return; each reel's symbol counts; the top award at each
            bet; the most one game can pay with five won suit gambles; the 95% limits of the
            realised return after 10^3 to 10^8 games, and how the double-up widens them; and the
            SHA-256 of the pay tables analysed, which velmora --version prints for the game's own.
  audit     Audits a machine from its settings folder (FOLDER, by default the game's own:
            $XDG_CONFIG_HOME/velmora, else ~/.config/velmora), reading it and writing nothing:
            whether Credits = CredIn + CredWon - CredOut - CredPlayed holds, whether the pending
            win and an open gamble agree with the journal, every journal game rescored from its
            stops and row order (its recorded wins must be what the pay table pays), and the
            realised return (won / staked) of the base game and of the double-up apart, each
            against the exact return with its 95% limits for the games played and a z figure.
            Ends with a verdict line. A damaged or hand-edited file is reported, never repaired.
  rng       Output of the game's outcome generator (the operating system's getrandom, through
            the game's own drawing code), for a lab's statistical tests. `rng raw COUNT` writes
            COUNT 64-bit words to standard output, each as 8 bytes little-endian (binary: pipe it
            into a test battery or a file). `rng outcomes GAMES` writes one game a line as the
            game draws it: the five start stops (1..25, reel 1 first), the row order (1..6) and
            the suit of one double-up card (0 spades, 1 clubs, 2 hearts, 3 diamonds), after a
            first line starting with #. Every run draws afresh: no seed repeats one.

Options:
  --json        Write the report as JSON instead of tables.
  --svg FILE    (analyze) Also write the win distribution as an SVG chart to FILE; with FILE
                -, write the chart alone to standard output instead of the report. A FILE
                that cannot be written is refused before the analysis starts.
  --threads T   Threads to work on (1 to 64; default: the machine's cores).
  --games N     (simulate) Games to play, at least 1 (default 10000000).
  --lines L     (simulate) Lines played: 1, 3, 5, 7 or 9 (default 9).
  --seed S      (simulate) Seed of the random generator, 0 to 2^64-1 (default 1).
  --tables      (par) Print the canonical text of the pay tables that the SHA-256 is taken of
                (velmora-math par --tables | sha256sum gives the same digest).
  -h, --help    Show this help.
  --version     Show the version.

Options also take the form --option=value. Wins are counted in credits per credit bet per
line; the stake is the number of lines played, so the figures hold for every bet per line.
Exit status: 0 done, 1 a file could not be written, 2 bad options. The audit: 0 when all is
consistent, 1 when anything disagrees (each named), 2 when the folder cannot be read.
)";
}

// VELMORA_VERSION is appended to a string, so it has to stand for text, not for a bare number.
std::string CommandLine::Version() { return std::string("velmora-math ") + VELMORA_VERSION; }

} // namespace velmora::math

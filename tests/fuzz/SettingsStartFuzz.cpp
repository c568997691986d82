// The whole start from a settings file nobody can vouch for: the bytes in are the meters' file of
// a settings folder; the machine starts on it, takes credits, plays a few games, pays out and
// starts again. After the start, nothing may be taken back that no readable figure of the file
// justifies, and the file must balance; every money step after it is held against an account kept
// here, scored with the pure scoring functions; the next start finds exactly what was left.
//
// Built with clang's libFuzzer (VELMORA_LIBFUZZER) it is a coverage-guided fuzz target. Otherwise
// it is a program of its own: `settings_start_fuzz CORPUS SECONDS` runs every file of the corpus,
// then mutations of them for SECONDS, and `settings_start_fuzz --write-seeds FOLDER` writes the
// seed corpus from real play.

#include "game/Machine.h"
#include "game/PersistentSettings.h"
#include "platform/SeededRandom.h"
#include "support/MachineRig.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

__extension__ using Wide = __int128;

// The file being run, kept for the report of a failure.
struct CurrentInput {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};
CurrentInput& Current()
{
    static CurrentInput current;
    return current;
}

[[noreturn]] void Fail(const std::string& what)
{
    constexpr const char* kKept = "settings_start_fuzz-failure.ini";
    std::ofstream(kKept, std::ios::binary)
        .write(reinterpret_cast<const char*>(Current().data), std::streamsize(Current().size));
    std::fprintf(stderr, "settings start fuzz: %s (the file is kept as %s)\n", what.c_str(), kKept);
    std::abort();
}

void Expect(bool holds, const std::string& what)
{
    if (!holds)
        Fail(what);
}

// A figure as the store reads it, when it is cleanly a whole number of credits.
std::optional<std::int64_t> Clean(const SettingsStore& store, const char* section, const char* key)
{
    const std::string text = store.Read(kMeterApplication, section, key, "");
    const StoredNumber number = ReadMeterText(text);
    if (number.damaged)
        return std::nullopt;
    return number.value;
}

// What a gamble of `win` comes to after the cards, worked out here from their faces: a colour
// won doubles it, a suit won makes it four times, a card lost ends it at nothing.
Wide AfterCards(const RecalledGame& game)
{
    Wide amount = game.win;
    for (const GambleCard& card : game.cards) {
        const bool red = card.suit >= 2;
        const bool won = card.onSuit ? card.suit == card.choice : (red ? 1 : 0) == card.choice;
        amount = won ? amount * (card.onSuit ? 4 : 2) : 0;
    }
    return amount;
}

// The most the file justifies as credits and as a pending win.
struct Justified {
    Wide credits = 0;
    Wide pending = 0;
};

Justified WhatTheFileJustifies(const SettingsStore& store)
{
    Justified justified;
    const auto credits = Clean(store, kMachineSection, kCreditsKey);
    if (credits && *credits > 0)
        justified.credits = *credits;
    const auto in = Clean(store, kMeterSection, CreditMeters::kCredIn);
    const auto won = Clean(store, kMeterSection, CreditMeters::kCredWon);
    const auto out = Clean(store, kMeterSection, CreditMeters::kCredOut);
    const auto played = Clean(store, kMeterSection, CreditMeters::kCredPlayed);
    const auto unreconciled = Clean(store, kMachineSection, kUnreconciledKey);
    if (in && won && out && played && unreconciled) {
        const Wide held = Wide(*in) + *won - *out - *played - *unreconciled;
        justified.credits = std::max(justified.credits, held);
    }
    if (const auto newest = ParseRecalledGame(store.Read(kMeterApplication, kLastGamesSection, LastGameKey(1), "")))
        justified.pending
            = std::max<Wide>(std::max<Wide>(newest->win, newest->gambleResult.value_or(0)), AfterCards(*newest));
    if (const auto game = ParseGameInProgress(store.Read(kMeterApplication, kMachineSection, kGameInProgressKey, "")))
        justified.pending += RecallOf(*game, GameEnding::CompletedAtStart).win;
    return justified;
}

// Whether a meter or Unreconciled is held at a 64-bit limit, or is so close to it that a game's win
// (at most 163,061,760 credits with its gamble, far below 2^40) takes it there: held, it no longer
// accounts for every credit (the game says so when it is held there).
bool AnyFigureAtALimit(const SettingsStore& store)
{
    for (const auto& [section, key] :
        { std::pair { kMeterSection, CreditMeters::kCredIn }, std::pair { kMeterSection, CreditMeters::kCredWon },
            std::pair { kMeterSection, CreditMeters::kCredOut }, std::pair { kMeterSection, CreditMeters::kCredPlayed },
            std::pair { kMachineSection, kUnreconciledKey } }) {
        const auto value = Clean(store, section, key);
        constexpr Wide kReach = Wide(1) << 40;
        if (value
            && (Wide(std::numeric_limits<std::int64_t>::max()) - *value < kReach
                || *value - Wide(std::numeric_limits<std::int64_t>::min()) < kReach))
            return true;
    }
    return false;
}

// The file balances: its credits are what the meters hold less Unreconciled, every figure clean.
void ExpectBalanced(const SettingsStore& store, const Machine& machine, const std::string& when)
{
    const auto credits = Clean(store, kMachineSection, kCreditsKey);
    const auto pending = Clean(store, kMachineSection, kPendingWinKey);
    const auto in = Clean(store, kMeterSection, CreditMeters::kCredIn);
    const auto won = Clean(store, kMeterSection, CreditMeters::kCredWon);
    const auto out = Clean(store, kMeterSection, CreditMeters::kCredOut);
    const auto played = Clean(store, kMeterSection, CreditMeters::kCredPlayed);
    const auto unreconciled = Clean(store, kMachineSection, kUnreconciledKey);
    Expect(
        credits && pending && in && won && out && played && unreconciled, when + ": a figure of the file is not clean");
    // A figure held at a 64-bit limit no longer accounts for every credit (the game says so when it
    // is held there); the balance is held everywhere else.
    if (!AnyFigureAtALimit(store))
        Expect(
            Wide(*credits) == Wide(*in) + *won - *out - *played - *unreconciled, when + ": the file does not balance");
    Expect(*credits == machine.State().credits, when + ": the file's credits are not the machine's");
    Expect(*pending == machine.State().pendingWin, when + ": the file's pending win is not the machine's");
}

// Runs the reels of a started game to their stop and its win to the end of its count-up.
void FinishGame(RecordingView& view, Machine& machine)
{
    if (view.reelsSpinning) {
        view.reelsSpinning = false;
        machine.ReelsStopped();
    }
    if (view.TimerRunning(MachineTimer::EndOfGame))
        machine.TimerDue(MachineTimer::EndOfGame);
    for (int tick = 0; tick < 100 && view.TimerRunning(MachineTimer::CountUp); ++tick)
        machine.TimerDue(MachineTimer::CountUp);
}

void RunOne(const std::uint8_t* data, std::size_t size)
{
    Current() = { data, size };
    TempFolder folder;
    FileSettingsStore store(folder.Path() / "config");
    std::filesystem::create_directories(store.Folder());
    std::ofstream(store.FileFor(kMeterApplication), std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    const Justified justified = WhatTheFileJustifies(store);

    std::uint64_t seed = 1469598103934665603ull;
    for (std::size_t i = 0; i < size; ++i)
        seed = (seed ^ data[i]) * 1099511628211ull;
    SeededRandom random(seed);
    RecordingView view;
    FixedWallClock clock;
    Wide leftOnTheMachine = 0;
    bool nearTheLimit = false;
    {
        Machine machine(store, random, clock, view);
        machine.Resume();
        if (machine.SaveFailed())
            return; // nothing taken, nothing written: the start said why
        const GameState& s = machine.State();
        Expect(s.credits >= 0 && s.pendingWin >= 0, "negative money after the start");
        Expect(Wide(s.credits) <= justified.credits, "credits the file does not justify: " + std::to_string(s.credits));
        Expect(Wide(s.pendingWin) <= justified.pending,
            "a pending win the file does not justify: " + std::to_string(s.pendingWin));
        ExpectBalanced(store, machine, "after the start");

        // A few money steps, each held against the account: what is on the machine is what the
        // start took back, plus what was put on and won, less the stakes.
        Wide account = Wide(s.credits) + s.pendingWin;
        constexpr std::int64_t kPutOn = 500;
        // Credits are put on whole, or refused whole where the machine could not hold them.
        if (machine.AddCredits(kPutOn))
            account += kPutOn;
        else
            Expect(account + kPutOn > std::numeric_limits<std::int64_t>::max(),
                "credits the machine could hold were refused");
        Expect(Wide(machine.State().credits) + machine.State().pendingWin == account,
            "the money after credits were put on is not the account's");
        for (int game = 0; game < 3 && !machine.SaveFailed(); ++game) {
            const int lines = kLineChoices[random.Choose(int(std::size(kLineChoices))) - 1];
            const int bet = kBetsPerLine[random.Choose(int(std::size(kBetsPerLine))) - 1];
            machine.ChooseLines(lines);
            const int spins = view.spins;
            machine.PlayAtBet(bet);
            if (view.spins == spins)
                continue;
            account -= Wide(lines) * bet;
            std::array<int, kReelCount> stops {};
            for (std::size_t reel = 0; reel < stops.size(); ++reel)
                stops[reel] = WrapStop(view.startStops[reel] + kSymbolsToAnimate[reel]);
            const std::int64_t win = SpinCredits(ScoreWindow(WindowFromStops(stops, view.rowOrder)), lines, bet);
            account += win;
            FinishGame(view, machine);
            // Now and then the win goes into the double-up for a card or two; what the cards come to
            // is worked out here from their faces.
            if (win > 0 && random.Choose(2) == 1 && machine.StartGamble()) {
                RecalledGame cards;
                cards.win = win;
                for (int card = random.Choose(2); card > 0; --card) {
                    const GambleChoice choice = random.Choose(2) == 1 ? GambleChoice::Colour(random.Choose(2) - 1)
                                                                      : GambleChoice::Suit(random.Choose(4) - 1);
                    if (const auto outcome = machine.GambleOn(choice))
                        cards.cards.push_back(outcome->card);
                }
                machine.TakeWin();
                FinishGame(view, machine);
                account += AfterCards(cards) - win;
            }
        }
        // Within reach of the 64-bit limit a win is held at it (a game with its gamble wins at most
        // 163,061,760 credits, far below 2^40): there the machine may hold less, never more. Only
        // a hand-made file can put that much on the machine.
        const Wide money = Wide(machine.State().credits) + machine.State().pendingWin;
        nearTheLimit = Wide(std::numeric_limits<std::int64_t>::max()) - account < (Wide(1) << 40);
        if (nearTheLimit)
            Expect(money <= account, "more money after play than the account's");
        else
            Expect(money == account, "the money after play is not the account's");
        ExpectBalanced(store, machine, "after play");
        leftOnTheMachine = Wide(machine.State().credits) + machine.State().pendingWin;
    }
    // The next start finds what was left, and has nothing to say.
    Machine next(store, random, clock, view);
    next.Resume();
    Expect(!next.SaveFailed(), "the next start could not write");
    // Where a figure is held at a 64-bit limit the file no longer accounts for every credit: the
    // next start may then take back less, never more.
    const bool atALimit = AnyFigureAtALimit(store) || nearTheLimit;
    const Wide found = Wide(next.State().credits) + next.State().pendingWin;
    Expect(
        atALimit ? found <= leftOnTheMachine : found == leftOnTheMachine, "the next start did not find what was left");
    if (!next.StartNotices().empty() && !atALimit)
        Fail("the next start found something to say: " + next.StartNotices().front());
}

// ---- The program of its own ----------------------------------------------------------------------

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A change a person, a tool or a disk makes to a settings file.
std::string Mutated(std::string text, const std::vector<std::string>& corpus, std::mt19937_64& random)
{
    static const char* const kTokens[] = { "=", "\n", "\r", "[machine]\n", "[meters]\n", "[last games]\n", "-", "0",
        "9223372036854775807", "-9223372036854775808", "99999999999999999999999", "x", " ", "\t",
        "Credits=", "PendingWin=", "Gambled=", "GameInProgress=", "CredIn=", "CredOut=", "Unreconciled=",
        "GamesPlayed=", "cards=", "result=", "stake=", "free=1", "counted=", ",", "S2:2", "C1:3" };
    const int changes = 1 + int(random() % 4);
    for (int change = 0; change < changes; ++change) {
        const std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
        switch (random() % 6) {
        case 0: // a byte changed
            if (!text.empty())
                text[std::min(at, text.size() - 1)] = char(random() % 256);
            break;
        case 1: // a token put in
            text.insert(at, kTokens[random() % std::size(kTokens)]);
            break;
        case 2: // a stretch cut out
            text.erase(at, random() % 40);
            break;
        case 3: { // a line doubled
            const std::size_t start = text.rfind('\n', at == 0 ? 0 : at - 1);
            const std::size_t from = start == std::string::npos ? 0 : start + 1;
            const std::size_t end = text.find('\n', from);
            const std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from + 1);
            text.insert(from, line);
            break;
        }
        case 4: { // a stretch of another file
            const std::string& other = corpus[random() % corpus.size()];
            if (!other.empty()) {
                const std::size_t from = random() % other.size();
                text.insert(at, other.substr(from, random() % 200));
            }
            break;
        }
        default: // a digit changed
            if (const std::size_t digit = text.find_first_of("0123456789", at); digit != std::string::npos)
                text[digit] = char('0' + random() % 10);
            break;
        }
    }
    return text;
}

// Plays real games into the states a file can be left in, and writes each file to `folder`.
int WriteSeeds(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    const auto save = [&](MachineRig& rig, const char* name) {
        std::ofstream(folder / name, std::ios::binary) << ReadFile(rig.store.FileFor(kMeterApplication));
    };
    const std::uint64_t seed = SeedWhoseFirstGame(
        [](const DrawnGame& g) { return SpinCredits(g.score, 9, 1) > 0 && g.score.scatterCount < 3; });
    {
        MachineRig rig(seed);
        rig.AddCredits(1000);
        rig.machine.ChooseLines(9);
        rig.machine.PlayAtBet(1);
        save(rig, "game-in-progress.ini");
        rig.FinishGame();
        save(rig, "win-pending.ini");
        rig.machine.StartGamble();
        save(rig, "gamble-open.ini");
        rig.machine.GambleOn(GambleChoice::Colour(1));
        save(rig, "gamble-card-drawn.ini");
        rig.machine.TakeWin();
        rig.FinishGame();
        save(rig, "gamble-ended.ini");
        for (int game = 0; game < 12; ++game)
            rig.PlayWholeGame(2);
        save(rig, "full-journal.ini");
        rig.machine.PayOut();
        save(rig, "paid-out.ini");
        rig.machine.SetGameType(GameType::Percent);
        rig.PlayWholeGame(1);
        save(rig, "percent-type.ini");
    }
    std::ofstream(folder / "meters-only.ini") << "[meters]\nCredIn=700\nCredOut=100\nCredPlayed=45\nCredWon=20\n";
    std::ofstream(folder / "empty.ini") << "";
    return 0;
}

int RunCorpus(const std::filesystem::path& folder, double seconds)
{
    std::vector<std::string> corpus;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        corpus.push_back(ReadFile(entry.path()));
    if (corpus.empty()) {
        std::fprintf(stderr, "settings start fuzz: no seed files in %s\n", folder.c_str());
        return 2;
    }
    const auto run
        = [](const std::string& text) { RunOne(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); };
    for (const std::string& text : corpus)
        run(text);
    std::mt19937_64 random(std::random_device {}());
    const auto seedText = std::to_string(random());
    std::mt19937_64 mutations(std::stoull(seedText));
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::uint64_t runs = corpus.size();
    while (std::chrono::steady_clock::now() < until) {
        run(Mutated(corpus[mutations() % corpus.size()], corpus, mutations));
        ++runs;
    }
    std::printf("settings start fuzz: %llu files run (%zu seeds, mutations from seed %s), every check held\n",
        static_cast<unsigned long long>(runs), corpus.size(), seedText.c_str());
    return 0;
}

} // namespace
} // namespace velmora::test

#ifdef VELMORA_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    velmora::test::RunOne(data, size);
    return 0;
}
#else
int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--write-seeds")
        return velmora::test::WriteSeeds(args[1]);
    if (args.size() == 2)
        return velmora::test::RunCorpus(args[0], std::stod(args[1]));
    std::fprintf(stderr, "usage: settings_start_fuzz CORPUS SECONDS | --write-seeds FOLDER\n");
    return 2;
}
#endif

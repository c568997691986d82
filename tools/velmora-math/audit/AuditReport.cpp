/*
 * Renders a finished audit as text for a person or as JSON for a program, without changing it.
 * Text lines up the meters, money and journal in one table and the returns in another, then adds
 * remarks and the verdict. Json writes the inner objects and arrays as strings first and nests
 * them in the outer one. A member's value must therefore be JSON already when it reaches Object:
 * texts go through Quote, while numbers, true, false and null go in bare.
 */
#include "AuditReport.h"

#include "JsonText.h"
#include "TextTable.h"

#include <cstdint>

namespace velmora::math {

namespace {

// Needed beside json::Number, which has no overload for a signed 64-bit value: the call would be
// ambiguous between double, std::uint64_t and int.
std::string Whole(std::int64_t value) { return std::to_string(value); }

// Only the plus is added here, as a negative number brings its own sign: 1.5 becomes +1.50.
std::string Signed(double value) { return (value >= 0 ? "+" : "") + TextTable::Fixed(value, 2); }

// The text ends with a line break, which Json cuts off again. Only the MachineAudit is asked, so a
// realised return outside its limits does not alter the verdict.
std::string Verdict(const MachineAudit& audit)
{
    if (audit.Consistent())
        return "Verdict: consistent: the meters, the money and the journal agree.\n";
    const std::size_t count = audit.disagreements.size();
    return "Verdict: NOT consistent: " + std::to_string(count) + (count == 1 ? " disagreement" : " disagreements")
        + " (listed above).\n";
}

std::vector<std::string> ReturnRow(
    const char* name, const char* counted, const ReturnFigure& figure, std::int64_t staked, std::int64_t won)
{
    // Both forms of the row must have eight cells, in the order of the heading row in Text.
    // Without a measurement the staked and won amounts still show, and dashes fill the other four.
    if (!figure.measured)
        return { name, counted, Whole(staked), Whole(won), "-", "-", "-", "-" };
    return { name, counted, Whole(staked), Whole(won), TextTable::Percent(figure.realised, 2),
        TextTable::Percent(figure.exact, 2),
        TextTable::Percent(figure.low, 2) + " .. " + TextTable::Percent(figure.high, 2), Signed(figure.z) };
}

// The key of the count is chosen by the caller through countName. An unmeasured figure has no keys
// for count, return, limits or z, so a reader must look at "measured" first.
std::string JsonFigure(const ReturnFigure& figure, std::int64_t staked, std::int64_t won, const char* countName)
{
    using namespace json;
    if (!figure.measured)
        return Object({ { "measured", "false" }, { "staked", Whole(staked) }, { "won", Whole(won) } }, "    ");
    return Object(
        { { "measured", "true" }, { "staked", Whole(staked) }, { "won", Whole(won) },
            { countName, Number(figure.count) }, { "realised", Number(figure.realised) },
            { "exact", Number(figure.exact) }, { "low95", Number(figure.low) }, { "high95", Number(figure.high) },
            { "z", Number(figure.z) }, { "withinLimits", figure.WithinLimits() ? "true" : "false" } },
        "    ");
}

// Array takes its items as they stand, so plain texts have to be quoted before they reach it.
std::vector<std::string> Quoted(const std::vector<std::string>& texts)
{
    std::vector<std::string> quoted;
    quoted.reserve(texts.size());
    for (const std::string& text : texts)
        quoted.push_back(json::Quote(text));
    return quoted;
}

} // namespace

std::string AuditReport::Text(const AuditResult& result)
{
    const MachineAudit& a = result.audit;
    std::string out = "Audit of the machine in " + a.folder.string() + " (read only: nothing was written)\n\n";

    TextTable figures;
    figures.AddRow({ "Meters", "CredIn " + Whole(a.meters.in), "CredOut " + Whole(a.meters.out),
        "CredPlayed " + Whole(a.meters.played), "CredWon " + Whole(a.meters.won) });
    figures.AddRow({ "Double-up meters", "CredGambled " + Whole(a.meters.gambled),
        "CredGambleReturned " + Whole(a.meters.gambleReturned) });
    figures.AddRow({ "On the machine", "Credits " + Whole(a.money.credits), "pending win " + Whole(a.money.pendingWin),
        "gambled " + Whole(a.money.gambled), "Unreconciled " + Whole(a.money.unreconciled) });
    // The second count is optional: when it is absent the text says so, and Json writes null.
    figures.AddRow({ "Games counted", Whole(a.money.gamesCounted),
        a.money.gamesCountCopy ? "Games.ini " + Whole(*a.money.gamesCountCopy) : std::string("no Games.ini count") });
    // A game agrees when its own list of disagreements is empty: of 10 games with one mismatch,
    // the row shows 10 rescored and 9 agreeing.
    std::size_t agreeing = 0;
    for (const AuditedGame& game : a.journal)
        agreeing += game.disagreements.empty() ? 1 : 0;
    figures.AddRow({ "Journal", std::to_string(a.journal.size()) + " games rescored",
        std::to_string(agreeing) + " agree with their reels" });
    out += figures.Render();

    const ReturnMeters& m = result.audit.forReturn;
    out += "\nRealised return (won / staked) against the exact return of the tables, 95% limits for the count:\n";
    TextTable returns;
    returns.AddRow({ "", "count", "staked", "won", "realised", "exact", "95% limits", "z" });
    returns.AddRule();
    // Both rows show the base game's count, so the double-up's row states games and not gambles.
    // The string has to outlive both calls, which receive a pointer into it.
    const std::string games = TextTable::Fixed(result.returns.baseGame.count, 0) + " games";
    returns.AddRow(ReturnRow("Base game", games.c_str(), result.returns.baseGame, m.played, m.baseWon));
    returns.AddRow(ReturnRow("Double-up", games.c_str(), result.returns.doubleUp, m.gambled, m.gambleReturned));
    out += returns.Render();
    out += "The limits take the games as alike, each at the line count of widest spread (SD "
        + TextTable::Fixed(result.exact.sdPerStake, 4)
        + " per unit\nstaked), and each gamble as one colour card, on the share of the wins that the double-up's\n"
          "meters show was gambled. A return outside its limits is rare for a sound machine (1 in 20), not a\n"
          "fault in itself.\n";
    // The address tells which figure is in hand, so the list must hold pointers into result; with
    // copies the comparison would fail and both would be named as the double-up.
    for (const auto* figure : { &result.returns.baseGame, &result.returns.doubleUp })
        if (!figure->WithinLimits())
            out += std::string(figure == &result.returns.baseGame ? "The base game's" : "The double-up's")
                + " realised return lies outside its 95% limits (z " + Signed(figure->z) + "): worth a look.\n";

    // Notes and disagreements get a heading only when there are some, whereas Json always writes
    // both arrays, if need be empty.
    if (!a.notes.empty()) {
        out += "\nNotes:\n";
        for (const std::string& note : a.notes)
            out += "  - " + note + "\n";
    }
    if (!a.disagreements.empty()) {
        out += "\nDisagreements:\n";
        for (const std::string& what : a.disagreements)
            out += "  - " + what + "\n";
    }
    out += "\n" + Verdict(a);
    return out;
}

std::string AuditReport::Json(const AuditResult& result)
{
    using namespace json;
    const MachineAudit& a = result.audit;
    const ReturnMeters& m = a.forReturn;
    std::vector<std::string> journal;
    for (const AuditedGame& game : a.journal) {
        std::vector<std::pair<std::string, std::string>> members { { "game", Number(game.number) },
            { "agrees", game.disagreements.empty() ? "true" : "false" } };
        // An entry may lack the game's data; it then has no "lines", "bet" or "win", but still its
        // number, its "agrees" flag and its disagreements.
        if (game.game) {
            members.emplace_back("lines", Number(game.game->linesPlayed));
            members.emplace_back("bet", Number(game.game->betPerLine));
            members.emplace_back("win", Whole(game.game->win));
        }
        members.emplace_back("disagreements", Array(Quoted(game.disagreements), "      "));
        journal.push_back(Object(members, "    "));
    }
    // The indent given to each inner call follows its depth in the whole: two spaces for the
    // meters, four for a journal entry, six for that entry's disagreements.
    const std::string meters = Object(
        { { "CredIn", Whole(a.meters.in) }, { "CredOut", Whole(a.meters.out) },
            { "CredPlayed", Whole(a.meters.played) }, { "CredWon", Whole(a.meters.won) },
            { "CredGambled", Whole(a.meters.gambled) }, { "CredGambleReturned", Whole(a.meters.gambleReturned) },
            { "doubleUpMetersKept", a.meters.gambleMetersKept ? "true" : "false" } },
        "  ");
    const std::string money
        = Object({ { "credits", Whole(a.money.credits) }, { "pendingWin", Whole(a.money.pendingWin) },
                     { "gambled", Whole(a.money.gambled) }, { "unreconciled", Whole(a.money.unreconciled) },
                     { "gamesCounted", Whole(a.money.gamesCounted) },
                     { "gamesCountCopy", a.money.gamesCountCopy ? Whole(*a.money.gamesCountCopy) : "null" } },
            "  ");
    const std::string returns
        = Object({ { "baseGame", JsonFigure(result.returns.baseGame, m.played, m.baseWon, "games") },
                     { "doubleUp", JsonFigure(result.returns.doubleUp, m.gambled, m.gambleReturned, "games") },
                     { "sdPerStake", Number(result.exact.sdPerStake) } },
            "  ");
    // The verdict loses its last character, the line break, which would otherwise become part of
    // the quoted string. The break added at the very end closes the output instead.
    return Object({ { "command", Quote("audit") }, { "folder", Quote(a.folder.string()) },
               { "consistent", a.Consistent() ? "true" : "false" }, { "meters", meters }, { "money", money },
               { "journal", Array(journal, "  ") }, { "return", returns }, { "notes", Array(Quoted(a.notes), "  ") },
               { "disagreements", Array(Quoted(a.disagreements), "  ") },
               { "verdict", Quote(Verdict(a).substr(0, Verdict(a).size() - 1)) } })
        + "\n";
}

// Here "consistent" is null rather than false, so a program can tell a folder that could not be
// audited from one whose figures disagree.
std::string AuditReport::UnreadableJson(const std::string& folder, const std::string& why)
{
    using namespace json;
    return Object({ { "command", Quote("audit") }, { "folder", Quote(folder) }, { "consistent", "null" },
               { "unreadable", Quote(why) } })
        + "\n";
}

} // namespace velmora::math

// The in-memory settings store against the file store: the same transactions on the same
// starting text must leave the same text, answer the same values, refuse the same writes and set
// aside the same settings. Then what only the in-memory store does: another writer changing the
// settings under a guard, and writes made to fail.

#include "platform/MemorySettingsStore.h"

#include "platform/FileSettingsStore.h"
#include "platform/SeededRandom.h"
#include "platform/SettingsText.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Opened in binary so that CR, LF and a byte-order mark come back as they stand on disk, since the
// results are compared byte for byte with the in-memory text. A file that cannot be opened gives
// an empty string, so a caller that must tell a missing file from an empty one asks fs::exists
// first.
std::string FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// What a transaction did, as the caller sees it: whether it was written, what the edit read on
// the way, and what was set aside.
struct Outcome {
    bool written = false;
    std::vector<std::string> read;
    // Only the number is compared per edit; the contents of the copies are compared once, when all
    // edits of a case have run.
    std::size_t setAside = 0;
    // Defaulted, so a member added to this struct joins the comparison of the two stores without
    // further code.
    bool operator==(const Outcome&) const = default;
};

// One edit, run on either store: it may read (each Get and Count goes into `read`) and write.
using Edit = std::function<void(SettingsEdit&, std::vector<std::string>& read)>;

// Runs one edit as one transaction on "Velmora". The same Edit object is run on the file store and
// then on the in-memory store, so it must not carry state from one run into the next.
Outcome Transacted(SettingsStore& store, const Edit& edit)
{
    Outcome outcome;
    outcome.written = store.Transact("Velmora", [&](SettingsEdit& e) { edit(e, outcome.read); });
    // Asked for after Transact has returned, so that what this edit set aside is in the count.
    outcome.setAside = store.TakeSetAside().size();
    return outcome;
}

// What an inspection of the settings reads, lines that cannot be read included.
std::vector<std::string> Inspected(const SettingsStore& store)
{
    // The two names probed are ones the cases use: a/k with its value, machine/Credits with how
    // often it stands. Everything goes into one flat list, so that a single comparison covers
    // values, existence, the problem text and the unreadable lines, in that order.
    std::vector<std::string> seen;
    const SettingsInspection inspection = store.Inspect("Velmora", [&](const SettingsEdit& e) {
        seen.push_back(e.Get("a", "k", "<none>"));
        seen.push_back(std::to_string(e.Count("machine", "Credits")));
    });
    seen.push_back(inspection.exists ? "exists" : "none");
    seen.push_back(inspection.problem);
    seen.insert(seen.end(), inspection.unreadableLines.begin(), inspection.unreadableLines.end());
    return seen;
}

// One starting text and the edits run on it in order. Each edit is a transaction of its own and
// sees what the earlier ones left, so inserting or moving one changes what the later ones test.
struct SameTransactionCase {
    const char* name;
    std::optional<std::string> startText; // nothing: no settings yet
    std::vector<Edit> edits;
};

// The lambda captures by value because it runs long after the arguments, often temporaries made
// from literals, are gone; the same holds for the two builders below.
Edit SetValue(const std::string& section, const std::string& key, const std::string& value)
{
    return [=](SettingsEdit& e, std::vector<std::string>&) { e.Set(section, key, value); };
}

// All the keys go in one transaction, in the order given, unlike a row of separate RemoveKeys
// edits.
Edit RemoveKeys(const std::string& section, const std::vector<std::string>& keys)
{
    return [=](SettingsEdit& e, std::vector<std::string>&) {
        for (const std::string& key : keys)
            e.Remove(section, key);
    };
}

Edit ReadValue(const std::string& section, const std::string& key)
{
    return [=](SettingsEdit& e, std::vector<std::string>& read) {
        read.push_back(e.Get(section, key, "<none>"));
        read.push_back(std::to_string(e.Count(section, key)));
    };
}

// The cases hold no expected texts. The file store is the measure: after each edit the in-memory
// store must agree with it on the outcome, the text, the reads and the reason for a failure.
TEST(MemorySettingsStore, RunsTheSameTransactionsAsTheFileStore)
{
    const SameTransactionCase cases[] = {
        { "a first value makes the settings", std::nullopt,
            { SetValue("meters", "CredIn", "5"), ReadValue("meters", "CredIn"), SetValue("machine", "Credits", "5"),
                ReadValue("machine", "credits") } },
        { "names match without case or blanks; values keep their blanks", "[Meters]\n  credin =  7\n",
            { ReadValue("meters", "CredIn"), SetValue("METERS", "CREDIN", " 8"), ReadValue(" meters ", "credin") } },
        { "CR LF and a byte-order mark are kept", "\xEF\xBB\xBF[a]\r\nk=1\r\n\r\n; note\r\n[b]\r\nj=2\r\n",
            { SetValue("a", "k", "3"), SetValue("a", "new", "4"), SetValue("c", "x", "5") } },
        { "CR line ends give way to LF for a value holding a CR", "[a]\rk=1\r",
            { SetValue("a", "k", "2"), SetValue("a", "j", "x\ry"), ReadValue("a", "j"),
                [](SettingsEdit& e, std::vector<std::string>&) { e.Remove("a", "j"); }, SetValue("a", "k", "3") } },
        { "CR line ends stay without one", "[a]\rk=1\r", { SetValue("a", "k", "2"), ReadValue("a", "k") } },
        { "a key twice in two sections of one name counts twice and is removed everywhere",
            "[machine]\nCredits=1\n[other]\nCredits=9\n[machine]\nCredits=2\n",
            { ReadValue("machine", "Credits"),
                [](SettingsEdit& e, std::vector<std::string>&) { e.Remove("machine", "Credits"); },
                ReadValue("machine", "Credits"), ReadValue("other", "Credits"), SetValue("machine", "Credits", "3") } },
        { "damaged lines are set aside and dropped on the first write, once", "[a]\nk=1\nnot a setting\nbad\x01line\n",
            { ReadValue("a", "k"), SetValue("a", "k", "2"), SetValue("a", "k", "3") } },
        { "a value the edit keeps aside sets the settings aside", "[meters]\nCredIn=12x\n",
            { [](SettingsEdit& e, std::vector<std::string>&) {
                 // The line is well formed as key=value; it is the edit that finds 12x unusable
                 // and asks for a copy before it puts 0 in its place.
                 e.KeepAside("CredIn was damaged");
                 e.Set("meters", "CredIn", "0");
             },
                ReadValue("meters", "CredIn") } },
        { "nothing to keep aside while there are no settings", std::nullopt,
            { [](SettingsEdit& e, std::vector<std::string>&) {
                // With no starting text there is nothing to copy, yet the Set that follows must
                // still make the settings.
                e.KeepAside("nothing was there");
                e.Set("a", "k", "1");
            } } },
        { "a key taken out and made again, or another made where it stood, moves no other line",
            "[machine]\nCredits=1\nGames=2\n\n[last games]\nGame1=a\n",
            { SetValue("machine", "GameInProgress", "x"), RemoveKeys("machine", { "GameInProgress" }),
                SetValue("machine", "GameInProgress", "y"), ReadValue("machine", "GameInProgress"),
                [](SettingsEdit& e, std::vector<std::string>&) {
                    // The key taken out and the one put in differ, so the new line has to land
                    // where a line of another name has just gone, within one transaction.
                    e.Remove("machine", "GameInProgress");
                    e.Set("machine", "Other", "z");
                },
                [](SettingsEdit& e, std::vector<std::string>&) {
                    // Here the key stands in the middle of the section rather than at its end, and
                    // comes back under its own name.
                    e.Remove("machine", "Games");
                    e.Set("machine", "Games", "3");
                },
                RemoveKeys("machine", { "Credits", "Games", "Other" }), SetValue("machine", "k", "v"),
                ReadValue("machine", "Games"),
                [](SettingsEdit& e, std::vector<std::string>&) {
                    e.Remove("machine", "k");
                    e.Set("machine", "GameInProgress", "w");
                    // The '=' in the key is refused, so the removal of k and the new
                    // GameInProgress before it must both be undone; the read of k that follows
                    // shows whether its value v is back.
                    e.Set("machine", "bad=key", "1");
                },
                ReadValue("machine", "k"),
                [](SettingsEdit& e, std::vector<std::string>&) {
                    // Empties the last section of the text and opens a new one after it in the
                    // same transaction.
                    e.Remove("last games", "Game1");
                    e.Set("new", "x", "1");
                },
                ReadValue("last games", "Game1") } },
        { "a section made after a key taken out from after a blank line", "[a]\n\nk=1\n",
            { RemoveKeys("a", { "k" }), SetValue("b", "x", "1"),
                [](SettingsEdit& e, std::vector<std::string>&) {
                    // By now k is gone from behind the blank line and b holds only x. Taking x out
                    // and opening c at once puts a new section behind one that has just become
                    // empty.
                    e.Remove("b", "x");
                    e.Set("c", "y", "2");
                } } },
        { "many keys taken out at once, then made again", "[s]\n",
            { [](SettingsEdit& e, std::vector<std::string>&) {
                 // Writes k0 to k19, giving the next edit twenty neighbouring lines to take out in
                 // one go.
                 for (int n = 0; n < 20; ++n)
                     e.Set("s", "k" + std::to_string(n), std::to_string(n));
             },
                [](SettingsEdit& e, std::vector<std::string>&) {
                    // Leaves twenty names without a line. Afterwards only k5 is made again, so it
                    // must count once while k6 stays missing.
                    for (int n = 0; n < 20; ++n)
                        e.Remove("s", "k" + std::to_string(n));
                },
                SetValue("s", "k5", "again"), ReadValue("s", "k5"), ReadValue("s", "k6") } },
        { "a refused key or value fails the whole edit, which lands nothing", "[a]\nk=1\n",
            { [](SettingsEdit& e, std::vector<std::string>&) {
                 // This value is acceptable and is set before the bad key is met, so refusing the
                 // edit means putting k=1 back, not just skipping the second Set.
                 e.Set("a", "k", "2");
                 e.Set("a", "bad=key", "3");
             },
                [](SettingsEdit& e, std::vector<std::string>&) {
                    e.Set("a", "j", "2");
                    // A CR inside a value is taken elsewhere in this table; at the very end, in
                    // front of an LF, it could not be told from half of a CR LF line end.
                    e.Set("a", "k", "ends in CR\r");
                },
                [](SettingsEdit& e, std::vector<std::string>&) { e.Set("a", ";comment", "1"); },
                [](SettingsEdit& e, std::vector<std::string>&) {
                    e.Remove("a", "k");
                    e.Set("b", "new", "1");
                    e.Set("a", "j", "1");
                    e.Set("a", "k", "4");
                    e.Remove("b", "new");
                    // The refusal comes last, after five changes that touch two sections, one of
                    // them new. Undoing them must give back k=1 with neither j nor b, which the
                    // two reads at the end of the case look for.
                    e.Set("a", "bad\x7F", "5");
                },
                [](SettingsEdit& e, std::vector<std::string>&) { e.Set("a\nb", "k", "1"); }, ReadValue("a", "k"),
                ReadValue("a", "j") } },
    };
    for (const SameTransactionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder and two new stores for each case, so that neither settings nor copies set
        // aside carry over from the case before.
        const test::TempFolder folder;
        FileSettingsStore files(folder.Path() / "config");
        MemorySettingsStore memory;
        // Without a starting text neither store is given anything, and the first edit meets
        // missing settings. An empty string would be different: it would make an empty file.
        if (c.startText) {
            fs::create_directories(files.Folder());
            // Binary again, so that the CR, CR LF and LF of the cases reach the disk unchanged.
            std::ofstream(files.FileFor("Velmora"), std::ios::binary) << *c.startText;
            memory.Replace("Velmora", *c.startText);
        }
        // Compared once before any edit, so that a difference in reading the starting text is not
        // mistaken for one made by the first edit.
        EXPECT_EQ(Inspected(memory), Inspected(files)) << "before the first edit";
        for (std::size_t i = 0; i < c.edits.size(); ++i) {
            SCOPED_TRACE("edit " + std::to_string(i + 1));
            const Outcome onFile = Transacted(files, c.edits[i]);
            const Outcome inMemory = Transacted(memory, c.edits[i]);
            EXPECT_EQ(inMemory, onFile);
            EXPECT_EQ(memory.Text("Velmora").value_or("<none>"),
                fs::exists(files.FileFor("Velmora")) ? FileBytes(files.FileFor("Velmora")) : "<none>");
            // A read outside any transaction, made after failed edits too, when both stores must
            // still answer from the settings as they were.
            EXPECT_EQ(memory.Read("Velmora", "a", "k", "<none>"), files.Read("Velmora", "a", "k", "<none>"));
            EXPECT_EQ(Inspected(memory), Inspected(files));
            // The reason is the same; only where the settings are differs.
            const auto reason = [](const std::string& failure) { return failure.substr(failure.find(": ") + 1); };
            // The cut keeps what follows the first colon: "settings of Velmora (in memory): no
            // space" becomes " no space", with the blank kept on both sides. If there is no ": ",
            // find gives npos, adding one wraps it to 0, and the whole text is compared.
            EXPECT_EQ(reason(memory.LastFailure()), reason(files.LastFailure()));
        }
        // What was set aside is the settings as they stood, damaged lines and all.
        std::vector<std::string> fileCopies;
        // The folder may be missing if no edit wrote anything, and directory_iterator would throw
        // on a missing folder.
        if (fs::exists(files.Folder())) {
            for (const auto& entry : fs::directory_iterator(files.Folder())) {
                if (entry.path().filename().string().find(".damaged-") != std::string::npos)
                    fileCopies.push_back(FileBytes(entry.path()));
            }
        }
        // The whole lists are compared, so a second copy made by one store alone fails as surely
        // as a copy with other contents.
        EXPECT_EQ(memory.CopiesSetAside(), fileCopies);
    }
}

// Edits at random on settings with names in several spellings, sections that stand twice and keys
// outside any section: the in-memory store, which keeps its settings (and where their names stand)
// from one edit to the next and undoes what fails, must end each edit where the file store, which
// reads its file afresh each time, ends; what an edit reads after its changes must be what a fresh
// read of the text it leaves finds; and moving a journal of values down by one must do what
// setting them one by one does.
TEST(MemorySettingsStore, RandomEditsAgreeWithTheFileStoreAndAFreshRead)
{
    // Six spellings but four names, as case and outer blanks do not count. The section c is not in
    // the starting text, so the first write to it has to make it.
    const std::vector<std::string> sections = { "a", " A ", "b", "last games", "LAST GAMES", "c" };
    const std::vector<std::string> keys = { "k", "K ", "j", "Game1", "game2", "Game3", "Game4", "x" };
    // Newest first: a shift puts the new value in Game1 and drops what was in Game4.
    const std::vector<std::string> journalKeys = { "Game1", "Game2", "Game3", "Game4" };
    const std::vector<SettingsName> journal(journalKeys.begin(), journalKeys.end());
    // Chosen for its awkward spots: a key before any section, section a standing twice with k in
    // both, and a journal only half full. The key z is not among the names edited, so its line has
    // to come through all rounds untouched.
    const std::string start = "k=outside any section\n[a]\nk=1\nj=2\n\n; a note\n[b]\nx=3\n[A]\nk=4\nz=5\n"
                              "[last games]\nGame1=g1\nGame2=g2\n";
    // A fixed seed repeats the same edits on each run. Adding, removing or reordering a draw
    // changes all the edits after it.
    SeededRandom random(20270102);
    // Choose counts from 1, so one is taken off to make an index; the draws below are compared
    // with 1 and up for the same reason.
    const auto pick
        = [&](const std::vector<std::string>& from) { return from[std::size_t(random.Choose(int(from.size())) - 1)]; };
    // What an edit reads of every name, after its changes.
    const auto readAll = [&](const SettingsEdit& e) {
        std::vector<std::string> read;
        for (const std::string& section : sections) {
            for (const std::string& key : keys) {
                const std::string* value = e.Value(section, key);
                read.push_back(e.Get(section, key, "<none>") + "|" + (value ? *value : "<none>") + "|"
                    + std::to_string(e.Count(section, key)));
            }
        }
        return read;
    };

    const test::TempFolder folder;
    FileSettingsStore files(folder.Path() / "config");
    fs::create_directories(files.Folder());
    std::ofstream(files.FileFor("Velmora"), std::ios::binary) << start;
    MemorySettingsStore memory;
    // Gets the same changes as the other two, but moves the journal without ShiftDown, which makes
    // it the check on what ShiftDown does.
    MemorySettingsStore byHand; // the journal moved down one value at a time
    memory.Replace("Velmora", start);
    byHand.Replace("Velmora", start);

    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE("edit " + std::to_string(round + 1));
        struct Change {
            int kind = 0;
            std::string section, key, value;
        };
        // One to four changes, all drawn before any store runs, so that the three stores are given
        // exactly the same edit.
        std::vector<Change> changes(std::size_t(random.Choose(4)));
        for (Change& change : changes) {
            // Kinds 1 and 2 set a value, 3 removes a key and 4 to 6 shift the journal, so about
            // half the changes are shifts.
            change.kind = random.Choose(6);
            change.section = pick(sections);
            change.key = pick(keys);
            const int valueKind = random.Choose(8);
            // About one value in eight is empty and one in eight holds a byte that is refused; the
            // rest carry the round number, which shows where a stray value came from.
            change.value = valueKind == 1 ? "" : valueKind == 2 ? "bad\x01value" : "v" + std::to_string(round);
        }
        // Drawn once per round and not inside the edit, which runs three times and must give up in
        // all three stores or in none.
        const bool throws = random.Choose(20) == 1;
        const auto edit = [&](SettingsEdit& e, bool shiftByHand) {
            for (const Change& change : changes) {
                switch (change.kind) {
                case 1:
                case 2:
                    e.Set(change.section, change.key, change.value);
                    break;
                case 3:
                    e.Remove(change.section, change.key);
                    break;
                default:
                    if (!shiftByHand) {
                        e.ShiftDown(change.section, journal, change.value);
                        break;
                    }
                    // Runs n from 3 down to 1, oldest entry first, so that each value is copied
                    // before it is overwritten. From g1, g2 and two missing entries: Game4 is
                    // removed, Game3 becomes g2, then Game2 becomes g1.
                    for (std::size_t n = journal.size(); n-- > 1;) {
                        // A missing entry and an empty one both read as "" here, and either way
                        // the next older name is removed rather than set to nothing.
                        const std::string older = e.Get(change.section, journal[n - 1], "");
                        if (older.empty())
                            e.Remove(change.section, journal[n]);
                        else
                            e.Set(change.section, journal[n], older);
                    }
                    // Set last, once the old value of Game1 has moved on to Game2.
                    e.Set(change.section, journal.front(), change.value);
                    break;
                }
            }
            // Thrown after all the changes are made, so that the store has the whole edit to undo.
            if (throws)
                throw std::runtime_error("the edit gave up");
        };
        std::vector<std::string> readInMemory, readOnFile;
        // An edit that throws is reported as not written, like one that is refused. The reads are
        // taken after the changes and still inside the transaction; if the edit throws first, the
        // list stays empty for both stores.
        const auto run = [&](SettingsStore& store, bool shiftByHand, std::vector<std::string>* read) {
            try {
                return store.Transact("Velmora", [&](SettingsEdit& e) {
                    edit(e, shiftByHand);
                    if (read)
                        *read = readAll(e);
                });
            } catch (const std::runtime_error&) {
                return false;
            }
        };
        const bool writtenOnFile = run(files, false, &readOnFile);
        const bool writtenInMemory = run(memory, false, &readInMemory);
        EXPECT_EQ(run(byHand, true, nullptr), writtenInMemory);
        // Stops at the first difference, because later rounds would start from different texts and
        // their failures would mean little.
        ASSERT_EQ(writtenInMemory, writtenOnFile);
        EXPECT_EQ(readInMemory, readOnFile);
        // There is a text to dereference in each round: the settings exist from the start, and no
        // change here removes them as a whole.
        const std::string text = *memory.Text("Velmora");
        ASSERT_EQ(text, FileBytes(files.FileFor("Velmora")));
        ASSERT_EQ(text, *byHand.Text("Velmora"));
        // Only after an edit that landed: a failed one read its own changes, which are not in the
        // text that is left.
        if (writtenInMemory) {
            // Knows nothing but the text, so it shows up any name position the long-lived store
            // has carried along wrongly.
            MemorySettingsStore fresh;
            fresh.Replace("Velmora", text);
            std::vector<std::string> readAfresh;
            (void)fresh.Inspect("Velmora", [&](const SettingsEdit& e) { readAfresh = readAll(e); });
            EXPECT_EQ(readInMemory, readAfresh);
        }
        // And between edits, the store's own read.
        EXPECT_EQ(memory.Read("Velmora", "a", "k", "<none>"), files.Read("Velmora", "a", "k", "<none>"));
    }
}

// "aaaa" and "`aaaa" have the same fingerprint (the store finds names by fingerprint first): in a
// file that holds one of them, or both, as keys or as sections, each is still its own name, read,
// written, counted and removed apart from the other.
TEST(MemorySettingsStore, NamesThatShareAFingerprintAreStillTwoNames)
{
    // Without a shared fingerprint the rest would pass without testing anything. If the
    // fingerprint changes, another pair of names is needed.
    ASSERT_EQ(NameFingerprint("aaaa"), NameFingerprint("`aaaa")) << "the names below no longer share one";
    const auto read = [](const MemorySettingsStore& store, const char* section, const char* key) {
        std::string seen;
        (void)store.Inspect("Velmora", [&](const SettingsEdit& e) {
            seen = e.Get(section, key, "<none>") + " x" + std::to_string(e.Count(section, key));
        });
        return seen;
    };
    {
        SCOPED_TRACE("keys");
        MemorySettingsStore store;
        store.Replace("Velmora", "[s]\naaaa=1\n");
        EXPECT_EQ(read(store, "s", "`aaaa"), "<none> x0") << "one name in the file, the other looked for";
        // Must add a line of its own. A store that went by fingerprint alone would overwrite
        // aaaa=1.
        ASSERT_TRUE(store.Write("Velmora", "s", "`aaaa", "2"));
        EXPECT_EQ(read(store, "s", "aaaa"), "1 x1");
        EXPECT_EQ(read(store, "s", "`aaaa"), "2 x1");
        ASSERT_TRUE(store.Transact("Velmora", [](SettingsEdit& e) {
            // Finds the existing line in spite of the case, and the line keeps its spelling aaaa.
            // The other key is removed first and then made anew, so it takes the new spelling
            // `AAAA, as the expected text shows.
            e.Set("s", "AAAA", "3");
            e.Remove("s", "`aaaa");
            e.Set("s", "`AAAA", "4");
        }));
        EXPECT_EQ(store.Text("Velmora"), "[s]\naaaa=3\n`AAAA=4\n");
        EXPECT_EQ(read(store, "s", "`aaaa"), "4 x1");
    }
    {
        SCOPED_TRACE("sections");
        MemorySettingsStore store;
        store.Replace("Velmora", "[aaaa]\nk=1\n[`aaaa]\nk=2\n");
        EXPECT_EQ(read(store, "aaaa", "k"), "1 x1");
        EXPECT_EQ(read(store, "`aaaa", "k"), "2 x1");
        // The new key belongs at the end of the second section; the first must neither receive it
        // nor find it.
        ASSERT_TRUE(store.Write("Velmora", "`aaaa", "j", "3"));
        EXPECT_EQ(store.Text("Velmora"), "[aaaa]\nk=1\n[`aaaa]\nk=2\nj=3\n");
        EXPECT_EQ(read(store, "aaaa", "j"), "<none> x0");
    }
}

TEST(MemorySettingsStore, AGuardHoldsAgainstOtherWritersOnly)
{
    // The fields follow the order of the steps: settings or none when the guard is set, a write by
    // the store itself, then the other writer, and at last the write under test.
    struct GuardCase {
        const char* name;
        bool settingsAtGuard;
        bool ownWriteAfterGuard;
        std::function<void(MemorySettingsStore&)> otherWriter; // nothing: no other writer
        const char* said;                                      // nullptr: the write goes through
    };
    // Replacing the settings with the very same text still counts as another writer, so the guard
    // goes by who changed them and not by what they hold.
    const GuardCase cases[] = {
        { "own writes keep the guard", true, true, nullptr, nullptr },
        { "settings made by the guarded store itself", false, true, nullptr, nullptr },
        { "settings removed by another writer", true, true, [](MemorySettingsStore& s) { s.Remove("Velmora"); },
            "removed or replaced while the game ran" },
        { "settings replaced by another writer, even with the same text", true, true,
            [](MemorySettingsStore& s) { s.Replace("Velmora", *s.Text("Velmora")); },
            "removed or replaced while the game ran" },
        { "settings made by another writer after the guard", false, false,
            [](MemorySettingsStore& s) { s.Replace("Velmora", "[meters]\nCredIn=1000\n"); },
            "made by another writer while the game ran" },
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySettingsStore store;
        if (c.settingsAtGuard) {
            ASSERT_TRUE(store.Write("Velmora", "machine", "Credits", "10"));
        }
        // May be set while there are no settings. The store may then make them itself, but
        // settings made by someone else stop its next write.
        store.Guard("Velmora");
        if (c.ownWriteAfterGuard) {
            ASSERT_TRUE(store.Write("Velmora", "machine", "Credits", "11")) << "the guarded store's own write";
        }
        if (c.otherWriter) {
            c.otherWriter(store);
        }
        // Taken after the other writer and before the write under test. It is empty when the
        // settings were removed, so the comparison below also shows that a refused write does not
        // bring them back.
        const std::optional<std::string> before = store.Text("Velmora");
        const bool written = store.Write("Velmora", "machine", "Credits", "12");
        if (!c.said) {
            EXPECT_TRUE(written) << store.LastFailure();
            EXPECT_EQ(store.Read("Velmora", "machine", "Credits", ""), "12");
        } else {
            EXPECT_FALSE(written);
            // Looked for as a part of the message, since the message also says which settings it
            // concerns.
            EXPECT_NE(store.LastFailure().find(c.said), std::string::npos) << store.LastFailure();
            EXPECT_EQ(store.Text("Velmora"), before) << "nothing written over the other writer's settings";
        }
        // Another application is not guarded.
        EXPECT_TRUE(store.Write("Games", "Quorrel", "GamesPlayed", " 1"));
    }
}

// Every version of the settings has a number of its own: a transaction that lands makes one, and
// so does another writer; one that fails leaves the version it found. The file store cannot tell.
TEST(MemorySettingsStore, NumbersEveryVersionOfTheSettingsOnce)
{
    MemorySettingsStore store;
    std::vector<std::uint64_t> seen; // every number given out, in order
    // Notes the number to be written before the edit runs, so the numbers handed to edits that
    // then fail are in the list too and take part in the uniqueness check at the end.
    const auto transact = [&](const std::function<void(SettingsEdit&)>& edit, std::uint64_t* read = nullptr) {
        return store.Transact("Velmora", [&](SettingsEdit& e) {
            if (read)
                *read = e.VersionRead();
            seen.push_back(e.VersionWritten());
            edit(e);
        });
    };
    // Starts at 1 so that the 0 expected below has to come from the store.
    std::uint64_t read = 1;
    ASSERT_TRUE(transact([](SettingsEdit& e) { e.Set("s", "k", "1"); }, &read));
    EXPECT_EQ(read, 0u) << "no settings yet";
    const std::uint64_t first = seen.back();
    // An edit that changes nothing still lands, and so makes a new version.
    ASSERT_TRUE(transact([](SettingsEdit&) {}, &read));
    EXPECT_EQ(read, first);
    const std::uint64_t second = seen.back();
    EXPECT_FALSE(transact([](SettingsEdit& e) { e.Set("s", "k", "a\nb"); })) << "refused";
    EXPECT_THROW((void)transact([](SettingsEdit&) { throw std::runtime_error("edit failed"); }), std::runtime_error);
    store.FailWrites("the disk is full");
    // Goes past the helper: with writes failing the edit is not run, so there would be no number
    // to note.
    EXPECT_FALSE(store.Transact("Velmora", [](SettingsEdit&) {}));
    store.WritesWork();
    ASSERT_TRUE(transact([](SettingsEdit&) {}, &read));
    EXPECT_EQ(read, second) << "what failed made no version";
    ASSERT_TRUE(transact([](SettingsEdit&) {}, &read));
    // The last number in the list is the one this transaction was given itself; the one before it
    // belongs to the version it read.
    EXPECT_EQ(read, seen[seen.size() - 2]);

    // Another writer, even with the same text, makes a version no transaction was given.
    const std::uint64_t before = seen.back();
    // Replace has to come first, as it copies the present text, and after Remove there would be
    // none to copy.
    for (const auto& otherWriter : std::vector<std::function<void()>> {
             [&] { store.Replace("Velmora", *store.Text("Velmora")); }, [&] { store.Remove("Velmora"); } }) {
        otherWriter();
        ASSERT_TRUE(transact([](SettingsEdit&) {}, &read));
        EXPECT_NE(read, before);
        // Checked against the whole list and not only the latest number, so that an old number
        // handed out again is found as well.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), read), 0) << "a number given out before";
    }
    // A set drops duplicates, so equal sizes mean that no number was given out twice, failed edits
    // included.
    EXPECT_EQ(std::set<std::uint64_t>(seen.begin(), seen.end()).size(), seen.size());

    test::TempFolder folder;
    FileSettingsStore files(folder.Path());
    ASSERT_TRUE(files.Transact("Velmora", [](SettingsEdit& e) { e.Set("s", "k", "1"); }));
    // Settings exist by now, yet both numbers are 0: from this store 0 does not mean that there
    // are no settings.
    ASSERT_TRUE(files.Transact("Velmora", [](SettingsEdit& e) {
        EXPECT_EQ(e.VersionRead(), 0u);
        EXPECT_EQ(e.VersionWritten(), 0u);
    }));
}

// A value is checked for what the reader could not read back wherever the byte stands in it, in a
// long value as in a short one; the bytes it can read are kept as they are.
TEST(MemorySettingsStore, AByteTheReaderCannotReadIsRefusedWhereverItStandsInAValue)
{
    // The refused bytes include both ends of the control range, 0x00 and 0x1F, and 0x7F; the kept
    // ones include their neighbours 0x20, 0x7E and 0x80. CR is in neither list, because whether it
    // is taken depends on where it stands.
    const unsigned char refused[] = { 0x00, 0x01, 0x0A, 0x1F, 0x7F };
    const unsigned char kept[] = { 0x09, 0x20, 0x7E, 0x80, 0xFF };
    // Covers the first and the last place too, so a blank or a tab at either end of the value has
    // to survive the write and the read.
    for (std::size_t at = 0; at < 40; ++at) {
        for (const unsigned char byte : refused) {
            std::string value(40, 'x');
            // Put into a string of known length, so that a zero byte is part of the value and does
            // not end it.
            value[at] = char(byte);
            MemorySettingsStore store;
            EXPECT_FALSE(store.Write("Velmora", "s", "k", value)) << "byte " << int(byte) << " at " << at;
        }
        for (const unsigned char byte : kept) {
            std::string value(40, 'x');
            value[at] = char(byte);
            MemorySettingsStore store;
            ASSERT_TRUE(store.Write("Velmora", "s", "k", value)) << "byte " << int(byte) << " at " << at;
            EXPECT_EQ(store.Read("Velmora", "s", "k", ""), value);
        }
    }
}

// Texts compare equal only when every byte is, at every length the short cases read in words.
TEST(MemorySettingsStore, TextsAreTheSameOnlyWhenEveryByteIs)
{
    // The literal has 24 characters, so each size up to 24 gives a text of just that length, the
    // empty one included.
    for (std::size_t size = 0; size <= 24; ++size) {
        const std::string text = std::string("Velmora settings texts!!").substr(0, size);
        // Compared with a copy, so that equality cannot come from both sides being the same
        // object.
        EXPECT_TRUE(SameText(text, std::string(text))) << size;
        EXPECT_FALSE(SameText(text, text + "x")) << size;
        for (std::size_t at = 0; at < size; ++at) {
            std::string other = text;
            // Flipping the lowest bit changes the byte whatever it was, and by as little as
            // possible.
            other[at] = char(other[at] ^ 0x01);
            EXPECT_FALSE(SameText(text, other)) << size << " at " << at;
        }
    }
}

TEST(MemorySettingsStore, AnEditThatThrowsLandsNothing)
{
    MemorySettingsStore store;
    store.Replace("Velmora", "[a]\nk=1\nj=2\n");
    EXPECT_THROW(static_cast<void>(store.Transact("Velmora",
                     [](SettingsEdit& e) {
                         e.Set("a", "k", "changed");
                         e.Remove("a", "j");
                         e.Set("b", "x", "1");
                         throw std::runtime_error("the edit gave up");
                     })),
        std::runtime_error);
    EXPECT_EQ(store.Text("Velmora"), "[a]\nk=1\nj=2\n");
    // The text alone does not show that names are found again: the read must reach j, which the
    // failed edit had removed.
    EXPECT_EQ(store.Read("Velmora", "a", "j", "<none>"), "2");
    // A later write has to start from the restored settings. It changes k in its own line and
    // brings back nothing of the edit that was given up.
    ASSERT_TRUE(store.Write("Velmora", "a", "k", "3"));
    EXPECT_EQ(store.Text("Velmora"), "[a]\nk=3\nj=2\n");
}

TEST(MemorySettingsStore, FailingWritesLandNothingAndSayWhy)
{
    MemorySettingsStore store;
    ASSERT_TRUE(store.Write("Velmora", "meters", "CredIn", "100"));
    store.FailWrites("no space left on the device");
    // Set inside the edit, since a false result alone would not tell whether the edit had been
    // run.
    bool edited = false;
    EXPECT_FALSE(store.Transact("Velmora", [&](SettingsEdit& e) {
        edited = true;
        e.Set("meters", "CredIn", "200");
    }));
    EXPECT_FALSE(edited) << "the edit of a write that cannot land is not run";
    EXPECT_EQ(store.Read("Velmora", "meters", "CredIn", ""), "100");
    // The whole message is fixed here, including the colon and blank at which the comparison with
    // the file store cuts off the part naming the place.
    EXPECT_EQ(store.LastFailure(), "settings of Velmora (in memory): no space left on the device");
    store.WritesWork();
    // The same value that failed before now lands, so the failure has left nothing behind that
    // blocks later writes.
    EXPECT_TRUE(store.Write("Velmora", "meters", "CredIn", "200"));
    EXPECT_EQ(store.Read("Velmora", "meters", "CredIn", ""), "200");
}

} // namespace
} // namespace velmora

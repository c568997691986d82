#pragma once
// A settings store that keeps each application's INI text in memory instead of a file: the same
// transactions as the file store (FileSettingsStore), the same edit rules, the same refusals and
// the same setting aside of what an edit would lose, with nothing written anywhere. What it holds
// after a transaction is what the file store's file would hold. It is for tests and benchmarks that
// play a machine through millions of games, and for tests that change the settings from outside
// (another writer replacing or removing them) or make writes fail without touching a file system.

#include "platform/SettingsStore.h"
#include "platform/SettingsText.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class MemorySettingsStore : public SettingsStore {
public:
    std::string Read(const std::string& application, const SettingsName& section, const SettingsName& key,
        const std::string& defaultValue) const override;
    [[nodiscard]] bool Transact(
        const std::string& application, const std::function<void(SettingsEdit&)>& edit) override;
    // A guarded Transact on `application` fails ("... were removed or replaced while the game ran",
    // "... were made by another writer while the game ran") once another writer (Replace, Remove)
    // has changed the settings this store object last read or wrote; its own writes keep the guard.
    void Guard(const std::string& application) override;
    std::uint64_t Version(const std::string& application) const override;
    SettingsInspection Inspect(
        const std::string& application, const std::function<void(const SettingsEdit&)>& look) const override;

    // The application's settings as text, as the file store would have written them; nothing when
    // there are none.
    std::optional<std::string> Text(const std::string& application) const;
    // Another writer replaces the application's settings with `text` (read as a file of those
    // bytes would be read), or removes them.
    void Replace(const std::string& application, const std::string& text);
    void Remove(const std::string& application);
    // The settings as they stood each time some of them were set aside, oldest first.
    const std::vector<std::string>& CopiesSetAside() const { return m_copiesSetAside; }

    // From now on every transaction fails with `why` (as a full disk or a lost folder would make a
    // file store's write fail), writing nothing, until WritesWork.
    void FailWrites(std::string why) { m_writeFailure = std::move(why); }
    void WritesWork() { m_writeFailure.reset(); }

private:
    struct Known {
        bool guarded = false;
        bool existed = false;
        std::uint64_t generation = 0;
    };
    struct Settings {
        std::string application;
        IniFile ini;
        bool exists = false;
        // The bytes another writer put there, until this store rewrites them (what a copy set
        // aside holds, damaged lines and all).
        std::optional<std::string> bytesOfOtherWriter;
        // Changes whenever another writer replaces or removes the settings.
        std::uint64_t generation = 0;
        // Changes with every transaction that lands as well (SettingsEdit::VersionRead); 0 before
        // there were any settings.
        std::uint64_t version = 0;
        // What this store last read or wrote of them, once guarded (Guard).
        Known known;
        bool nameChecked = false; // a transaction found the application's name one it can keep
    };

    static std::string Where(const std::string& application);

    // The settings of an application, nothing when there are none; made when missing.
    Settings* Find(std::string_view application) const;
    Settings& Entry(const std::string& application);

    // A few applications: read one after the other (their names are short).
    std::vector<std::unique_ptr<Settings>> m_settings;
    std::vector<std::string> m_copiesSetAside;
    std::optional<std::string> m_writeFailure;
    std::uint64_t m_generations = 0;
    std::uint64_t m_versions = 0; // the last version number given out
    // What the transaction under way changed; kept from one to the next to reuse its memory.
    IniUndoLog m_undo;
};

} // namespace velmora

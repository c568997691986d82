#include "game/CreditMeters.h"

#include "game/PersistentSettings.h"

#include <string>

namespace velmora {

namespace {

// Adds `amount` to the meter `key` of the edit, by the meters' reading rules.
void AddToMeter(SettingsEdit& edit, const char* key, std::int64_t amount)
{
    const std::string text = edit.Get(kMeterSection, key, "0");
    const StoredNumber stored = ReadMeterText(text);
    const std::int64_t sum = SaturatingAdd(stored.value, amount);
    if (stored.damaged)
        edit.KeepAside(DamagedNumberReason(key, text, stored));
    // A sum held at the limit no longer accounts for every credit: said, and the file with the
    // meter as it was is kept aside like a damaged value.
    if (std::int64_t exact = 0; __builtin_add_overflow(stored.value, amount, &exact)) {
        edit.KeepAside(std::string("the meter ") + key + " reached the 64-bit limit: " + std::to_string(stored.value)
            + " + " + std::to_string(amount) + " is held at " + std::to_string(sum));
    }
    edit.Set(kMeterSection, key, std::to_string(sum));
}

} // namespace

void CreditMeters::AddInEdit(SettingsEdit& edit, const MeterChanges& changes)
{
    AddToMeter(edit, kCredIn, changes.in);
    AddToMeter(edit, kCredOut, changes.out);
    AddToMeter(edit, kCredPlayed, changes.played);
    AddToMeter(edit, kCredWon, changes.won);
    AddToMeter(edit, kCredGambled, changes.gambled);
    AddToMeter(edit, kCredGambleReturned, changes.gambleReturned);
}

std::int64_t CreditMeters::ReadInEdit(const SettingsEdit& edit, const char* key)
{
    return ReadMeterText(edit.Get(kMeterSection, key, "0")).value;
}

} // namespace velmora

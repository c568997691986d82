#include "game/CreditMeters.h"

#include "game/PersistentSettings.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace velmora {

namespace {

// Whether `text` is a number as the meters write it: digits, a "-" before them when below 0, no
// leading zero, nothing else.
bool AsWritten(std::string_view text)
{
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    return !digits.empty() && (digits[0] != '0' || (digits.size() == 1 && digits.size() == text.size()))
        && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Adds `amount` to the meter `key` of the edit, by the meters' reading rules.
void AddToMeter(SettingsEdit& edit, const char* key, std::int64_t amount)
{
    // A meter that does not move and reads as it would be written stays as it is; a missing one
    // reads as an empty one (0), and is written.
    const std::string* held = edit.Value(kMeterSection, key);
    if (amount == 0 && held != nullptr && AsWritten(*held) && !ReadMeterText(*held).damaged)
        return;
    const std::string text = held != nullptr ? *held : std::string();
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

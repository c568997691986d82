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

// The meters' names, made once (each is looked up at every step).
struct MeterNames {
    SettingsName section { kMeterSection };
    SettingsName in { CreditMeters::kCredIn };
    SettingsName out { CreditMeters::kCredOut };
    SettingsName played { CreditMeters::kCredPlayed };
    SettingsName won { CreditMeters::kCredWon };
    SettingsName gambled { CreditMeters::kCredGambled };
    SettingsName gambleReturned { CreditMeters::kCredGambleReturned };
};

const MeterNames& Names()
{
    static const MeterNames kNames;
    return kNames;
}

// Adds `amount` to the meter `name` of the edit, by the meters' reading rules.
void AddToMeter(SettingsEdit& edit, const SettingsName& name, std::int64_t amount)
{
    // A meter that does not move and reads as it would be written stays as it is; a missing one
    // reads as an empty one (0), and is written.
    const std::string* held = edit.Value(Names().section, name);
    // (Eighteen digits or fewer are always within range.)
    if (amount == 0 && held != nullptr && AsWritten(*held) && (held->size() <= 18 || !ReadMeterText(*held).damaged))
        return;
    const std::string_view text = held != nullptr ? std::string_view(*held) : std::string_view();
    const StoredNumber stored = ReadMeterText(text);
    const std::int64_t sum = SaturatingAdd(stored.value, amount);
    if (stored.damaged)
        edit.KeepAside(DamagedNumberReason(std::string(name.AsGiven()), std::string(text), stored));
    // A sum held at the limit no longer accounts for every credit: said, and the file with the
    // meter as it was is kept aside like a damaged value.
    if (std::int64_t exact = 0; __builtin_add_overflow(stored.value, amount, &exact)) {
        edit.KeepAside("the meter " + std::string(name.AsGiven()) + " reached the 64-bit limit: "
            + std::to_string(stored.value) + " + " + std::to_string(amount) + " is held at " + std::to_string(sum));
    }
    // (The text read is not used from here: the edit below may move it.)
    edit.Set(Names().section, name, std::to_string(sum));
}

} // namespace

void CreditMeters::AddInEdit(SettingsEdit& edit, const MeterChanges& changes, Unmoved unmoved)
{
    const MeterNames& names = Names();
    const auto add = [&](const SettingsName& name, std::int64_t amount) {
        if (amount != 0 || unmoved == Unmoved::Unknown)
            AddToMeter(edit, name, amount);
    };
    add(names.in, changes.in);
    add(names.out, changes.out);
    add(names.played, changes.played);
    add(names.won, changes.won);
    add(names.gambled, changes.gambled);
    add(names.gambleReturned, changes.gambleReturned);
}

std::int64_t CreditMeters::ReadInEdit(const SettingsEdit& edit, const char* key)
{
    return ReadMeterText(edit.Get(kMeterSection, key, "0")).value;
}

} // namespace velmora

#include "game/CreditMeters.h"

#include "game/PersistentSettings.h"

#include <string>

namespace velmora {

CreditMeters::CreditMeters(SettingsStore& store) : m_store(store) { }

void CreditMeters::AddToCreditsIn(std::int64_t amount) { Add(kCredIn, amount); }
void CreditMeters::AddToCreditsOut(std::int64_t amount) { Add(kCredOut, amount); }
void CreditMeters::AddToCreditsPlayed(std::int64_t amount) { Add(kCredPlayed, amount); }
void CreditMeters::AddToCreditsWon(std::int64_t amount) { Add(kCredWon, amount); }

std::int64_t CreditMeters::Read(const char* key) const
{
    return ReadMeterText(m_store.Read(kMeterApplication, kMeterSection, key, "0")).value;
}

void CreditMeters::Add(const char* key, std::int64_t amount)
{
    EnsureCreated();
    AddToStored(key, amount);
}

void CreditMeters::EnsureCreated()
{
    if (m_created)
        return;
    m_created = true;
    for (const char* key : { kCredIn, kCredOut, kCredPlayed, kCredWon })
        AddToStored(key, 0);
}

void CreditMeters::AddToStored(const char* key, std::int64_t amount)
{
    // Read, add and write in one locked step, so a copy of the game adding at the same time
    // loses none of its credits, nor this one any of its own.
    m_store.Update(kMeterApplication, kMeterSection, key, "0", [&](const std::string& text) {
        const StoredNumber stored = ReadMeterText(text);
        const std::int64_t sum = SaturatingAdd(stored.value, amount);
        SettingsChange change { std::to_string(sum), {} };
        if (stored.damaged)
            change.keepAsideBecause = DamagedNumberReason(key, text, stored);
        // A sum held at the limit no longer accounts for every credit: said, and the file with
        // the meter as it was is kept aside like a damaged value.
        if (std::int64_t exact = 0; __builtin_add_overflow(stored.value, amount, &exact)) {
            change.keepAsideBecause += (change.keepAsideBecause.empty() ? "" : "; ") + std::string("the meter ") + key
                + " reached the 64-bit limit: " + std::to_string(stored.value) + " + " + std::to_string(amount)
                + " is held at " + std::to_string(sum);
        }
        return change;
    });
}

} // namespace velmora

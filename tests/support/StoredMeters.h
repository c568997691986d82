#pragma once
// The credit meters as the settings file holds them, read the way the game reads them.

#include "game/PersistentSettings.h"
#include "platform/SettingsStore.h"

#include <cstdint>

namespace velmora::test {

// A meter's value (0 when missing or damaged).
inline std::int64_t ReadMeter(const SettingsStore& store, const char* key)
{
    return ReadMeterText(store.Read(kMeterApplication, kMeterSection, key, "0")).value;
}

} // namespace velmora::test

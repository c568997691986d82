#pragma once
// The values the game keeps between runs, by application, section and key, and the games counter.

#include "app/platform/SettingsStore.h"

#include <cstdint>

namespace velmora {

inline constexpr const char* kMeterApplication = "Velmora";
inline constexpr const char* kMeterSection = "meters";
inline constexpr const char* kGamesApplication = "Games";
inline constexpr const char* kGamesSection = "Quorrel";
inline constexpr const char* kGamesKey = "GamesPlayed";

// Adds one to the games counter, stored as a blank followed by the count (" 42").
void CountGamePlayed(SettingsStore& store);
std::int64_t ReadGamesPlayed(const SettingsStore& store);

} // namespace velmora

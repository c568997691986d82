#pragma once
// The values the game keeps between runs, by application, section and key, and the games counter.
// Also the reading rules for stored numbers. A damaged number text is never silently overwritten:
// the store copies its whole file aside first.

#include "platform/SettingsStore.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

inline constexpr const char* kMeterApplication = "Velmora";
inline constexpr const char* kMeterSection = "meters";
inline constexpr const char* kGamesApplication = "Games";
inline constexpr const char* kGamesSection = "Quorrel";
inline constexpr const char* kGamesKey = "GamesPlayed";

// A number read from its stored text. `damaged` means the text was not cleanly a number (or lay
// beyond the 64-bit range, which saturates): overwriting it would lose what was there, so the
// settings file is copied aside first.
struct StoredNumber {
    std::int64_t value = 0;
    bool damaged = false;
};

// A meter: the whole text, blanks around it allowed, is a decimal number; a fraction rounds to
// the nearest whole number, a half to the even one ("12.5" is 12, "13.5" is 14); leading zeros
// are dropped. Empty text reads 0. Anything else reads 0 and is damaged.
StoredNumber ReadMeterText(std::string_view text);

// The games counter: the decimal number at the start of the text after any leading blanks,
// rounded the same way. No number reads 0; text after the number marks the value damaged.
StoredNumber ReadCountText(std::string_view text);

// The counter's stored form: one blank followed by the digits (" 42").
std::string FormatCount(std::int64_t count);

// a + b, held at the 64-bit limits instead of wrapping.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b);

// Why a damaged stored text is kept aside before it is overwritten, for the store's message
// (SettingsChange::keepAsideBecause).
std::string DamagedNumberReason(const std::string& key, const std::string& text, const StoredNumber& read);

// The games counter as its own file holds it.
std::int64_t ReadGamesPlayed(const SettingsStore& store);
// The counter's section and key, made once (the counter is written at every game).
const SettingsName& GamesSectionName();
const SettingsName& GamesKeyName();

} // namespace velmora

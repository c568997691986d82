#pragma once
// The four persistent credit meters (credits in, out, played, won) in the settings store under
// application "Velmora", section "meters". They move only inside a transaction of the meters'
// file, which reads the stored text afresh, adds, and writes the sum back, in one step under the
// store's lock, with the rest of the money it is written with. Sums are exact 64-bit values in
// the same decimal text form, held at the 64-bit limits rather than wrapping; a sum held there is
// said on stderr, naming the meter, and the file as it was is copied aside like a damaged value.
// A stored text that is not a number counts as 0, and the settings file is copied aside (by the
// store) before that text is overwritten.

#include "platform/SettingsStore.h"

#include <cstdint>

namespace velmora {

// What a money movement adds to each meter.
struct MeterChanges {
    std::int64_t in = 0;
    std::int64_t out = 0;
    std::int64_t played = 0;
    std::int64_t won = 0;
};

class CreditMeters {
public:
    CreditMeters() = delete;

    static constexpr const char* kCredIn = "CredIn";
    static constexpr const char* kCredOut = "CredOut";
    static constexpr const char* kCredPlayed = "CredPlayed";
    static constexpr const char* kCredWon = "CredWon";

    // Adds `changes` to the four meters inside a transaction of the meters' file, so that they are
    // written in one step with whatever else the transaction sets (every meter key is created).
    static void AddInEdit(SettingsEdit& edit, const MeterChanges& changes);
    // A meter's value as a transaction reads it (0 when missing or damaged).
    static std::int64_t ReadInEdit(const SettingsEdit& edit, const char* key);
};

} // namespace velmora

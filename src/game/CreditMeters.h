#pragma once
// The four persistent credit meters (credits in, out, played, won) and the double-up's two (credits
// gambled, credits the gambles returned) in the settings store under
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
    std::int64_t gambled = 0;        // a win taken into the double-up
    std::int64_t gambleReturned = 0; // what a gamble ended with
};

class CreditMeters {
public:
    CreditMeters() = delete;

    static constexpr const char* kCredIn = "CredIn";
    static constexpr const char* kCredOut = "CredOut";
    static constexpr const char* kCredPlayed = "CredPlayed";
    static constexpr const char* kCredWon = "CredWon";
    // The double-up's own two meters, beside the four: the credits taken into gambles and the
    // credits the gambles ended with. They stand outside the money identity (a gamble's result
    // enters CredWon when it is banked, like any win), and tell the base game's return apart
    // from the double-up's. A file from before them has neither; they read as 0 there.
    static constexpr const char* kCredGambled = "CredGambled";
    static constexpr const char* kCredGambleReturned = "CredGambleReturned";

    // Whether the meters that do not move need looking at: `Unknown` unless the edit holds what
    // the caller's own last AddInEdit left (every meter standing as it is written), when only the
    // moving ones are read and written.
    enum class Unmoved { Unknown, AsLastWritten };
    // Adds `changes` to the six meters inside a transaction of the meters' file, so that they are
    // written in one step with whatever else the transaction sets (every meter key is created, and
    // a meter that does not read as it is written is written so).
    static void AddInEdit(SettingsEdit& edit, const MeterChanges& changes, Unmoved unmoved = Unmoved::Unknown);
    // A meter's value as a transaction reads it (0 when missing or damaged).
    static std::int64_t ReadInEdit(const SettingsEdit& edit, const char* key);
};

} // namespace velmora

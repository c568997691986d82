#pragma once
// The four persistent credit meters (credits in, out, played, won) in the settings store under
// application "Velmora", section "meters". Every operation reads the stored text afresh, adds,
// and writes the sum back. Sums are exact 64-bit values in the same decimal text form.

#include "app/platform/SettingsStore.h"

#include <cstdint>

namespace velmora {

class frmMeter {
public:
    explicit frmMeter(SettingsStore& store);

    void AddToCreditsIn(std::int64_t amount);
    void AddToCreditsOut(std::int64_t amount);
    void AddToCreditsPlayed(std::int64_t amount);
    void AddToCreditsWon(std::int64_t amount);

private:
    void Add(const char* key, std::int64_t amount);
    void EnsureCreated();
    SettingsStore& m_store;
    bool m_created = false;
};

} // namespace velmora

#pragma once
// What the double-up window needs of the main window when a gamble ends.

#include <cstdint>

namespace velmora {

class DoubleUpClient {
public:
    virtual ~DoubleUpClient() = default;
    // Counts the amount the gamble ended with (0 after a loss) into the credits.
    virtual void CountUpWins(std::int64_t credits) = 0;
    virtual bool PercentMode() const = 0;
    // Writes the main window's won-amount label (the pending win in the Credits game type).
    virtual void SetWonValue(std::int64_t credits) = 0;
    // Shows and activates the main window and repaints it at once.
    virtual void ActivateMainWindow() = 0;
};

} // namespace velmora

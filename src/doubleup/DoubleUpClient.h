#pragma once
// What the double-up window needs of the main window when a gamble ends.

#include <cstdint>

namespace velmora {

class DoubleUpClient {
public:
    virtual ~DoubleUpClient() = default;
    // The gamble ended with `credits` (0 after a loss): they are counted up and become the
    // pending win.
    virtual void GambleEnded(std::int64_t credits) = 0;
    // Shows and activates the main window and repaints it at once.
    virtual void ActivateMainWindow() = 0;
};

} // namespace velmora

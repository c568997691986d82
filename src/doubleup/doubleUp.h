#pragma once
// The double-up window: a full-screen card gamble on the colour or the suit of a random card,
// up to five times in a row, handing the final amount back to the main window.

#include "app/platform/EventLoop.h"
#include "app/platform/Random.h"
#include "app/platform/Result.h"
#include "app/platform/Window.h"
#include "doubleup/DoubleUpClient.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace velmora {

class doubleUp : public Window {
public:
    // Loads the window's pictures from the asset folder; the error names a missing file.
    static Result<std::unique_ptr<doubleUp>> Create(EventLoop& loop, DoubleUpClient& client, Random& random,
        const std::filesystem::path& assetFolder);
    ~doubleUp() override;

    // The gamble amount label `amountBet`, written by the main window before it shows the window.
    void SetAmountBet(std::int64_t credits);
    std::int64_t AmountBet() const;

private:
    doubleUp(EventLoop& loop, DoubleUpClient& client, Random& random);
    struct Controls;
    std::unique_ptr<Controls> m_controls;
};

} // namespace velmora

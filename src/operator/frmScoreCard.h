#pragma once
// The score card: the pay table as one 800 x 600 picture drawn by the game from its own pay
// table and symbol pictures, shown modal, centred on the screen, closed with "Exit Scorecard".

#include "app/platform/EventLoop.h"
#include "app/platform/Result.h"
#include "app/platform/Window.h"

#include <filesystem>
#include <memory>

namespace velmora {

class frmScoreCard : public Window {
public:
    static Result<std::unique_ptr<frmScoreCard>> Create(EventLoop& loop, const std::filesystem::path& assetFolder);
    ~frmScoreCard() override;

private:
    explicit frmScoreCard(EventLoop& loop);
    struct Controls;
    std::unique_ptr<Controls> m_controls;
};

} // namespace velmora

#pragma once
// The operator menu ("Player Menu"): puts credits on and takes them off the machine, recording
// every movement in the credit meters, and chooses the game type.

#include "app/platform/EventLoop.h"
#include "app/platform/Result.h"
#include "app/platform/Window.h"
#include "operator/MenuClient.h"
#include "operator/frmMeter.h"

#include <filesystem>
#include <memory>

namespace velmora {

class frmMenu : public Window {
public:
    static Result<std::unique_ptr<frmMenu>> Create(EventLoop& loop, MenuClient& client, frmMeter& meters,
        const std::filesystem::path& assetFolder);
    ~frmMenu() override;

private:
    frmMenu(EventLoop& loop, MenuClient& client, frmMeter& meters);
    struct Controls;
    std::unique_ptr<Controls> m_controls;
};

} // namespace velmora

// Start-up: one copy of the game at a time, the real host, the main window, the event loop.
// For now the main window only shows the title picture on the game's dark grey.

#include "app/platform/AssetFolder.h"
#include "app/platform/EventLoop.h"
#include "app/platform/ImageControl.h"
#include "app/platform/InstanceLock.h"
#include "app/platform/Picture.h"
#include "app/platform/SdlHost.h"
#include "app/platform/Window.h"

#include <iostream>

int main()
{
    using namespace velmora;

    auto lock = InstanceLock::Acquire(InstanceLock::DefaultFolder());
    if (!lock) {
        std::cerr << "velmora: the game is already running\n";
        return 1;
    }

    const std::filesystem::path assets = FindAssetFolder();
    auto host = SdlHost::Create("Velmora", assets / "sounds", assets / "icon.png");
    if (!host) {
        std::cerr << "velmora: " << host.ErrorMessage() << "\n";
        return 1;
    }
    const Pixel backColour = Rgb(64, 64, 64);
    (*host)->SetBorderColour(backColour);

    EventLoop loop(**host, assets / "fonts");
    Window mainWindow(loop, "Velmora");
    mainWindow.Move(0, 0, (*host)->ScreenWidth(), (*host)->ScreenHeight());
    mainWindow.SetBackColor(backColour);
    mainWindow.OnUnload = [&loop] { loop.Quit(); };

    ImageControl title(&mainWindow);
    if (auto picture = Picture::Load(assets / "title.png")) {
        title.SetPicture(*picture);
        title.Move((mainWindow.Width() - picture->Width()) / 2, (mainWindow.Height() - picture->Height()) / 2);
    } else {
        std::cerr << "velmora: " << picture.ErrorMessage() << "\n";
        title.SetVisible(false);
    }

    mainWindow.Show();
    loop.Run();
    return 0;
}

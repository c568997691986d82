#pragma once
// The real host: one borderless fullscreen-desktop window, or on request a normal resizable
// desktop window; F11 and Alt+Enter switch between the two while the game runs (the host answers
// them itself, the game never sees them). A window is never smaller than kSmallestWindow. The machine's display mode is
// never changed: the game area is scaled uniformly to fit the screen (or the window, whatever size it is given) and
// centred, the border filled with the main window's back colour, and mouse positions are mapped back into game pixels.
// The game sees an 800 x 600 screen. How frames reach the window is a presenter's business (see
// SdlPresenter.h): with a graphics card the card scales them; without one the host scales only
// the changed parts of each frame, on an X server into memory shared with it, from a thread of
// its own that never holds up the game and never waits for the server to draw.

#include "platform/Host.h"
#include "platform/Result.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// Over the whole screen, or in a normal window with a frame that the player may resize.
enum class WindowMode { FullScreen, Windowed };

class SdlHost : public Host {
public:
    // Fails with a one-line message when there is no display. No audio device is not a
    // failure: the game then runs silent.
    // `windowSize`: the size the player gave the window last time, for the window when there is
    // one (at the start with WindowMode::Windowed, or after F11); without it the window's first
    // size suits the desktop.
    // `sounds`: the bare names in `soundDir` read when the sound opens, before the first is played.
    static Result<std::unique_ptr<SdlHost>> Create(const std::string& title, const std::filesystem::path& soundDir,
        std::vector<std::string> sounds, const std::filesystem::path& iconPath,
        WindowMode mode = WindowMode::FullScreen, std::optional<WindowSize> windowSize = std::nullopt);
    ~SdlHost() override;

    // Shows a small box of the window system with `text` and an OK button, and returns once it
    // is answered; for a program that has no game window (a second copy). False when no box
    // could be shown (no display): the caller has said it elsewhere.
    static bool ShowNotice(const std::string& title, const std::string& text);

    // Over the whole screen or in a window, as now.
    WindowMode Mode() const;
    void ToggleFullScreen();
    // The window's size as a window: now while it is one, else as the player last left it (or
    // as it was given to Create); nothing when there is none to tell.
    std::optional<WindowSize> WindowedSize() const;
    // The window's size on the desktop now.
    WindowSize CurrentWindowSize() const;

    Nanoseconds Now() override;
    std::int64_t SecondsSince1970() override;
    std::optional<InputEvent> WaitEvent(Nanoseconds deadline) override;
    void Present(const Surface& frame) override;
    void PresentChanged(const Surface& frame, Rect changed) override;
    int ScreenWidth() const override { return kGameAreaWidth; }
    int ScreenHeight() const override { return kGameAreaHeight; }
    void SetBorderColour(Pixel colour) override;
    void PlaySound(const std::string& fileName, MissingSound missing) override;

    // How frames reach the screen, for measurements: the renderer and its device, or the
    // window's memory scaled by the host.
    std::string PresentPath() const;
    // The window's pixels as the X server shows them, once every frame presented so far is
    // drawn (it waits for that). Empty unless the host sends frames to the X server itself.
    // For tests and measurements.
    Surface ShownPicture();

private:
    struct Impl;
    explicit SdlHost(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace velmora

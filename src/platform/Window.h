#pragma once
// A top-level window of the toolkit, drawn inside the game area by our own code (never an OS
// window or dialog). A titled window gets a title bar and frame drawn by the toolkit; its
// controls are placed in the client area below the title bar.

#include "platform/Control.h"
#include "platform/Host.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

enum class WindowFrame {
    None,   // borderless: the client area is the whole window
    Titled, // a caption bar and a raised frame
};

class Window : public Control {
public:
    Window(EventLoop& loop, std::string caption, WindowFrame frame = WindowFrame::None);
    ~Window() override;

    EventLoop& GetLoop() { return m_loop; }

    const std::string& Caption() const { return m_caption; }
    void SetCaption(std::string caption);
    Pixel BackColor() const { return m_backColor; }
    void SetBackColor(Pixel colour);
    WindowFrame Frame() const { return m_frame; }

    // A new window is loaded (its timers run) but hidden until shown.
    // Modeless show: visible and in front of the other windows (loads it again after Unload).
    void Show();
    void Hide();
    // Modal show: runs a nested loop until the window is hidden or unloaded.
    void ShowModal();
    bool IsModal() const { return m_modal; }
    // Hides the window, runs onUnload and removes it from the loop's list of loaded windows.
    // The object itself lives on until its owner destroys it.
    void Unload();
    bool Loaded() const { return m_loaded; }
    // EventLoop::PressesSoFar() when the window last opened (was shown while hidden or unloaded).
    std::uint64_t OpenedAtPress() const { return m_openedAtPress; }

    // Handlers the game attaches.
    std::function<void()> onPaint;      // the host exposed the window
    std::function<void()> onActivate;   // became the active window
    std::function<void()> onDeactivate; // another window or application became active
    std::function<void()> onUnload;
    // A key pressed while this window takes the keys (see EventLoop); returns whether the window
    // had a use for it.
    std::function<bool(Key)> onKey;

    int ClientOriginX() const override;
    int ClientOriginY() const override;
    Rect ClientRect() const override;
    int ClientWidth() const;
    int ClientHeight() const;

    // The title of a titled window.
    std::vector<PlacedText> PlacedTexts() override;

    // Sizes of the frame drawn around a titled window (Left/Top/Width/Height are the outer box).
    static constexpr int kBorder = 3;
    static constexpr int kTitleHeight = 18;
    static constexpr int kTitleGap = 1;

protected:
    void PaintSelf(Surface& frame, Rect screen, Rect clip) override;

private:
    // The title bar's part that shows the title (frame coordinates).
    Rect TitleRoom() const;

    friend class EventLoop;
    EventLoop& m_loop;
    std::string m_caption;
    WindowFrame m_frame;
    Pixel m_backColor = Rgb(212, 208, 200);
    bool m_modal = false;
    bool m_loaded = true;
    bool m_unloading = false;
    std::uint64_t m_openedAtPress = 0;
    // Lets a nested loop tell whether the window was destroyed while it ran.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace velmora

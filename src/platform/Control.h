#pragma once
// Base of every control of the toolkit. A control lives inside a parent (another control or a
// window) that does not own it: controls are members of the window class that shows them, and
// a control unregisters from its parent when it is destroyed. Children paint over their parent
// in the order they were added (the last one on top).

#include "platform/Font.h"
#include "platform/Surface.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace velmora {

class EventLoop;
class Window;

// A line of text as a control draws it, for the check that every text shows whole.
struct PlacedText {
    std::string text;
    Rect ink;  // the pixels its glyphs cover (frame coordinates); empty for a blank line
    Rect room; // where the control means its text to show (frame coordinates)
};

class Control {
public:
    // Where a cut of UTF-8 text may fall at or before `at`: never before a continuation byte.
    static std::size_t CharacterStart(std::string_view text, std::size_t at);
    explicit Control(Control* parent);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Position relative to the parent's client area, in pixels.
    int Left() const { return m_rect.x; }
    int Top() const { return m_rect.y; }
    int Width() const { return m_rect.w; }
    int Height() const { return m_rect.h; }
    Rect Bounds() const { return m_rect; }
    void SetLeft(int left) { Move(left, m_rect.y); }
    void SetTop(int top) { Move(m_rect.x, top); }
    void Move(int left, int top);
    void Move(int left, int top, int width, int height);
    virtual void SetSize(int width, int height);

    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Visible (or enabled) itself and through every ancestor: a disabled frame disables what it holds.
    bool ShownOnScreen() const;
    bool EnabledOnScreen() const;

    Control* Parent() const { return m_parent; }
    // Moves the control into another container, keeping its position relative to the new parent.
    void SetParent(Control* parent);
    const std::vector<Control*>& Children() const { return m_children; }

    Window* OwnerWindow();
    EventLoop* Loop();

    // Top-left of the client area in frame coordinates.
    virtual int ClientOriginX() const;
    virtual int ClientOriginY() const;
    Rect ScreenRect() const;
    // The client area in frame coordinates: children are placed in it and clipped to it.
    virtual Rect ClientRect() const;

    // The click handler: runs on a press and release of the left button on this control while
    // it is enabled and shown.
    std::function<void()> onClick;
    virtual void PerformClick();

    // Deepest shown child under the point (frame coordinates), or this control, or nullptr.
    virtual Control* HitTest(int x, int y);

    // Paints the control and then its children into the frame.
    void Paint(Surface& frame, Rect clip);

    // Marks the part of the screen this control (with its children) covers as changed.
    void Invalidate();

    // Every line of text the control itself draws (not its children's), where it draws it, as
    // painting now would. A control without text, or without its font, has none.
    virtual std::vector<PlacedText> PlacedTexts() { return {}; }
    // The part of its rectangle the control paints over what lies below it (frame coordinates):
    // all of it, or for a see-through control only where it draws (its texts).
    virtual std::vector<Rect> PaintedAreas();

protected:
    virtual void PaintSelf(Surface& frame, Rect screen, Rect clip) = 0;
    // Whether PaintSelf writes every pixel of the control's rectangle whatever lies below, so
    // that what its parent and earlier siblings would paint there need not be painted.
    virtual bool CoversItsRectangle() const { return false; }
    virtual void OnMoved() { }
    virtual void OnPressedChanged(bool) { }
    friend class EventLoop;

    // Shared painting of the classic look.
    static constexpr Pixel kFace = Rgb(212, 208, 200);
    static constexpr Pixel kHighlight = Rgb(255, 255, 255);
    static constexpr Pixel kShadow = Rgb(128, 128, 128);
    static constexpr Pixel kDarkShadow = Rgb(64, 64, 64);
    static constexpr Pixel kGreyText = Rgb(128, 128, 128);
    enum class Edge { Raised, Sunken, RaisedButton, SunkenButton, Etched };
    static void DrawEdge(Surface& frame, Rect r, Edge edge);
    // Text with its top-left at (x, y), clipped to the frame's clip rectangle; no font, no text.
    static void DrawText(Surface& frame, const Font* font, int x, int y, std::string_view text, Pixel colour);
    // The lines of a caption ("\r\n" or "\n" separated).
    static std::vector<std::string_view> SplitLines(std::string_view text);
    // The size of a caption of one or more lines (0 x 0 without a font).
    static TextSize MeasureText(const Font* font, std::string_view text);
    // The lines broken at spaces so that each is at most `widest` pixels wide; a word wider than
    // a line (a long path) is broken after its last '/' that fits, or else after its last
    // character that fits (never inside a UTF-8 character). Without a font a character counts 6
    // pixels. Stops after `limit` lines.
    static std::vector<std::string> WrapLines(const std::vector<std::string_view>& lines, const Font* font, int widest,
        std::size_t limit = std::numeric_limits<std::size_t>::max());
    // `text` drawn in `font` with its top-left at (x, y), meant to show inside `room`.
    static PlacedText Placed(const Font* font, std::string_view text, int x, int y, Rect room);
    // The font for `fontStyle` from the loop's cache, or nullptr when not in a loaded window or missing.
    const Font* FontFor(const FontStyle& fontStyle);

private:
    Control* m_parent = nullptr;
    std::vector<Control*> m_children;
    Rect m_rect;
    bool m_visible = true;
    bool m_enabled = true;
};

} // namespace velmora

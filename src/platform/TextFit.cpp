#include "platform/TextFit.h"

#include "platform/Window.h"

namespace velmora {

namespace {

bool Inside(Rect inner, Rect outer) { return Intersect(inner, outer) == inner; }

std::string Size(Rect r) { return std::to_string(r.w) + " x " + std::to_string(r.h); }

// The shown controls of `control`'s tree (itself first), in the order they are painted.
void InPaintOrder(Control& control, std::vector<Control*>& painted)
{
    if (!control.Visible())
        return;
    painted.push_back(&control);
    for (Control* child : control.Children())
        InPaintOrder(*child, painted);
}

// What the containers of `control` show of it: its rectangle within every ancestor's client area.
Rect ShownPart(const Control& control)
{
    Rect shown = control.ScreenRect();
    for (const Control* parent = control.Parent(); parent; parent = parent->Parent())
        shown = Intersect(shown, parent->ClientRect());
    return shown;
}

} // namespace

std::vector<std::string> TextsNotShownWhole(EventLoop& loop)
{
    const Rect screen { 0, 0, loop.GetHost().ScreenWidth(), loop.GetHost().ScreenHeight() };
    std::vector<std::string> faults;
    for (Window* window : loop.Windows()) {
        if (!window->Loaded() || !window->Visible())
            continue;
        std::vector<Control*> painted;
        InPaintOrder(*window, painted);
        for (std::size_t i = 0; i < painted.size(); ++i) {
            for (const PlacedText& text : painted[i]->PlacedTexts()) {
                const std::string what = window->Caption() + ": \"" + text.text + "\" ";
                if (!Inside(text.ink, text.room)) {
                    faults.push_back(what + "is drawn " + Size(text.ink) + " at " + std::to_string(text.ink.x) + ", "
                        + std::to_string(text.ink.y) + " in a room of " + Size(text.room) + " at "
                        + std::to_string(text.room.x) + ", " + std::to_string(text.room.y));
                    continue;
                }
                if (!Inside(text.ink, Intersect(ShownPart(*painted[i]), screen))) {
                    faults.push_back(what + "is cut off by its container or the screen's edge");
                    continue;
                }
                for (std::size_t later = i + 1; later < painted.size(); ++later) {
                    // A text hidden whole under another (captions stacked to take turns) shows
                    // nothing rather than part of itself: that is the window's design, not a cut.
                    const Rect shownLater = ShownPart(*painted[later]);
                    bool cut = false;
                    for (const Rect area : painted[later]->PaintedAreas()) {
                        const Rect over = Intersect(Intersect(area, shownLater), text.ink);
                        cut = cut || (!over.IsEmpty() && over != text.ink);
                    }
                    if (cut) {
                        faults.push_back(what + "is partly under a control painted over it at "
                            + std::to_string(painted[later]->ScreenRect().x) + ", "
                            + std::to_string(painted[later]->ScreenRect().y));
                        break;
                    }
                }
            }
        }
    }
    return faults;
}

} // namespace velmora

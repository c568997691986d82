#include "platform/Control.h"

#include "platform/EventLoop.h"
#include "platform/Window.h"

#include <algorithm>
#include <functional>

namespace velmora {

Control::Control(Control* parent) : m_parent(parent)
{
    if (m_parent)
        m_parent->m_children.push_back(this);
}

Control::~Control()
{
    if (m_parent) {
        Invalidate();
        std::erase(m_parent->m_children, this);
    }
    for (Control* child : m_children)
        child->m_parent = nullptr;
}

void Control::Move(int left, int top)
{
    if (left == m_rect.x && top == m_rect.y)
        return;
    Invalidate(); // where it was
    m_rect.x = left;
    m_rect.y = top;
    OnMoved();
    Invalidate();
}

void Control::Move(int left, int top, int width, int height)
{
    Move(left, top);
    SetSize(width, height);
}

void Control::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == m_rect.w && height == m_rect.h)
        return;
    Invalidate();
    m_rect.w = width;
    m_rect.h = height;
    OnMoved();
    Invalidate();
}

void Control::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    Invalidate();
}

void Control::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    Invalidate();
}

bool Control::ShownOnScreen() const
{
    for (const Control* c = this; c; c = c->m_parent) {
        if (!c->m_visible)
            return false;
    }
    return true;
}

bool Control::EnabledOnScreen() const
{
    for (const Control* c = this; c; c = c->m_parent) {
        if (!c->m_enabled)
            return false;
    }
    return true;
}

void Control::SetParent(Control* parent)
{
    if (parent == m_parent)
        return;
    Invalidate();
    if (m_parent)
        std::erase(m_parent->m_children, this);
    m_parent = parent;
    if (m_parent)
        m_parent->m_children.push_back(this);
    Invalidate();
}

Window* Control::OwnerWindow()
{
    Control* root = this;
    while (root->m_parent)
        root = root->m_parent;
    return dynamic_cast<Window*>(root);
}

EventLoop* Control::Loop()
{
    Window* window = OwnerWindow();
    return window ? &window->GetLoop() : nullptr;
}

int Control::ClientOriginX() const { return ScreenRect().x; }
int Control::ClientOriginY() const { return ScreenRect().y; }

Rect Control::ScreenRect() const
{
    if (!m_parent)
        return m_rect;
    return { m_parent->ClientOriginX() + m_rect.x, m_parent->ClientOriginY() + m_rect.y, m_rect.w, m_rect.h };
}

Rect Control::ClientRect() const { return ScreenRect(); }

void Control::PerformClick()
{
    // A copy: the handler may replace onClick or destroy this control.
    if (auto handler = onClick)
        handler();
}

Control* Control::HitTest(int x, int y)
{
    if (!m_visible || !ScreenRect().Contains(x, y))
        return nullptr;
    if (ClientRect().Contains(x, y)) {
        for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
            if (Control* hit = (*it)->HitTest(x, y))
                return hit;
        }
    }
    return this;
}

void Control::Paint(Surface& frame, Rect clip)
{
    if (!m_visible)
        return;
    const Rect screen = ScreenRect();
    const Rect visible = Intersect(Intersect(clip, screen), frame.Clip());
    if (visible.IsEmpty())
        return;
    const Rect saved = frame.Clip();
    frame.SetClip(visible);
    const Rect childClip = Intersect(visible, ClientRect());
    // A child that covers all of the visible part hides this control and the children below
    // it (the reel box during a spin): painting starts with that child.
    std::size_t first = 0;
    bool covered = false;
    for (std::size_t i = m_children.size(); i-- > 0;) {
        const Control* child = m_children[i];
        if (child->m_visible && child->CoversItsRectangle() && Intersect(childClip, child->ScreenRect()) == visible) {
            first = i;
            covered = true;
            break;
        }
    }
    if (!covered)
        PaintSelf(frame, screen, visible);
    for (std::size_t i = first; i < m_children.size(); ++i)
        m_children[i]->Paint(frame, childClip);
    frame.SetClip(saved);
}

void Control::Invalidate()
{
    EventLoop* loop = Loop();
    if (!loop)
        return;
    // What the control and its children can paint: its rectangle, clipped to every ancestor's
    // client area.
    Rect area = ScreenRect();
    for (const Control* ancestor = m_parent; ancestor && !area.IsEmpty(); ancestor = ancestor->m_parent)
        area = Intersect(area, ancestor->ClientRect());
    loop->Invalidate(area);
}

const Font* Control::FontFor(const FontStyle& fontStyle)
{
    EventLoop* loop = Loop();
    return loop ? loop->Fonts().Get(fontStyle) : nullptr;
}

namespace {

bool ContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

using TextWidth = std::function<int(std::string_view)>;

// How many bytes from the start of `text` fit in `widest` pixels: at least one character. Only
// prefixes up to about twice the answer are measured, so a word of any length costs little.
std::size_t FittingPrefix(std::string_view text, const TextWidth& width, int widest)
{
    std::size_t fits = 1; // the first character, whatever its width
    while (fits < text.size() && ContinuationByte(text[fits]))
        ++fits;
    // Doubling finds a prefix too wide (or the whole text fits); halving then finds the longest
    // that fits.
    std::size_t tooWide = fits;
    do {
        tooWide = std::min(tooWide * 2, text.size());
        if (width(text.substr(0, tooWide)) > widest)
            break;
        fits = tooWide;
    } while (tooWide < text.size());
    if (fits == text.size())
        return fits;
    while (tooWide - fits > 1) {
        const std::size_t middle = fits + (tooWide - fits) / 2;
        if (width(text.substr(0, middle)) <= widest)
            fits = middle;
        else
            tooWide = middle;
    }
    const std::size_t start = Control::CharacterStart(text, fits);
    return start > 0 ? start : fits;
}

// Text at most `widest` pixels wide: each line broken at spaces, and a word wider than a line
// (a long path) after its last '/' that fits, or else after its last character that fits. Stops
// after `limit` lines: the text of a message box has no use for more than the screen holds.
std::vector<std::string> WrapLinesUpTo(
    const std::vector<std::string_view>& lines, const TextWidth& width, int widest, std::size_t limit)
{
    std::vector<std::string> wrapped;
    for (std::string_view line : lines) {
        std::string current;
        std::size_t at = 0;
        while (at < line.size() && wrapped.size() < limit) {
            const std::size_t space = line.find(' ', at);
            const std::string_view word
                = line.substr(at, space == std::string_view::npos ? std::string_view::npos : space - at);
            at = space == std::string_view::npos ? line.size() : space + 1;
            std::string joined = current.empty() ? std::string(word) : current + " " + std::string(word);
            if (width(joined) <= widest) {
                current = std::move(joined);
                continue;
            }
            if (!current.empty())
                wrapped.push_back(std::move(current));
            current = std::string(word);
            // A word too wide for a line of its own.
            while (wrapped.size() < limit) {
                const std::size_t fits = FittingPrefix(current, width, widest);
                if (fits >= current.size())
                    break;
                const std::size_t slash = std::string_view(current).substr(0, fits).rfind('/');
                const std::size_t cut = slash != std::string_view::npos && slash > 0 ? slash + 1 : fits;
                wrapped.push_back(current.substr(0, cut));
                current.erase(0, cut);
            }
        }
        if (wrapped.size() >= limit)
            break;
        wrapped.push_back(std::move(current));
    }
    return wrapped;
}

// A one-pixel box: `topLeft` on the top and left sides, `bottomRight` on the others.
void Box(Surface& frame, Rect r, Pixel topLeft, Pixel bottomRight)
{
    if (r.IsEmpty())
        return;
    frame.FillRect({ r.x, r.y, r.w - 1, 1 }, topLeft);
    frame.FillRect({ r.x, r.y, 1, r.h - 1 }, topLeft);
    frame.FillRect({ r.x, r.y + r.h - 1, r.w, 1 }, bottomRight);
    frame.FillRect({ r.x + r.w - 1, r.y, 1, r.h }, bottomRight);
}

Rect Shrunk(Rect r, int by) { return { r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by }; }

} // namespace

void Control::DrawEdge(Surface& frame, Rect r, Edge edge)
{
    switch (edge) {
    case Edge::Raised:
        Box(frame, r, kFace, kDarkShadow);
        Box(frame, Shrunk(r, 1), kHighlight, kShadow);
        break;
    case Edge::RaisedButton:
        Box(frame, r, kHighlight, kDarkShadow);
        Box(frame, Shrunk(r, 1), kFace, kShadow);
        break;
    case Edge::Sunken:
        Box(frame, r, kShadow, kHighlight);
        Box(frame, Shrunk(r, 1), kDarkShadow, kFace);
        break;
    case Edge::SunkenButton:
        Box(frame, r, kDarkShadow, kDarkShadow);
        Box(frame, Shrunk(r, 1), kShadow, kShadow);
        break;
    case Edge::Etched:
        Box(frame, { r.x + 1, r.y + 1, r.w - 1, r.h - 1 }, kHighlight, kHighlight);
        Box(frame, { r.x, r.y, r.w - 1, r.h - 1 }, kShadow, kShadow);
        break;
    }
}

void Control::DrawText(Surface& frame, const Font* font, int x, int y, std::string_view text, Pixel colour)
{
    if (!font || text.empty())
        return;
    // The font draws to the edges of a surface but knows nothing of the clip rectangle, so it
    // draws into a copy of the visible part, which is copied back.
    const TextSize size = font->Measure(text);
    const int margin = 2 + size.height / 4; // glyphs may overhang their advance a little
    const Rect area
        = Intersect({ x - margin, y - margin, size.width + 2 * margin, size.height + 2 * margin }, frame.Clip());
    if (area.IsEmpty())
        return;
    Surface under(area.w, area.h);
    under.Blit(frame, area, 0, 0);
    font->Draw(under, x - area.x, y - area.y, text, colour);
    frame.Blit(under, { 0, 0, area.w, area.h }, area.x, area.y);
}

std::vector<std::string_view> Control::SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (;;) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

TextSize Control::MeasureText(const Font* font, std::string_view text)
{
    if (!font)
        return {};
    TextSize size;
    const auto lines = SplitLines(text);
    for (std::string_view line : lines)
        size.width = std::max(size.width, font->Measure(line).width);
    size.height = int(lines.size()) * font->LineHeight();
    return size;
}

std::size_t Control::CharacterStart(std::string_view text, std::size_t at)
{
    while (at > 0 && at < text.size() && ContinuationByte(text[at]))
        --at;
    return at;
}

std::vector<std::string> Control::WrapLines(
    const std::vector<std::string_view>& lines, const Font* font, int widest, std::size_t limit)
{
    // Without the font the size is estimated from the text length.
    const TextWidth width
        = [font](std::string_view text) { return font ? font->Measure(text).width : int(text.size()) * 6; };
    return WrapLinesUpTo(lines, width, widest, limit);
}

PlacedText Control::Placed(const Font* font, std::string_view text, int x, int y, Rect room)
{
    Rect ink = font->Ink(text);
    if (!ink.IsEmpty()) {
        ink.x += x;
        ink.y += y;
    }
    return { std::string(text), ink, room };
}

std::vector<Rect> Control::PaintedAreas() { return { ScreenRect() }; }

} // namespace velmora

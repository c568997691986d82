#pragma once
// A control with its own drawing surface that can hold other controls. With AutoRedraw off
// (the reel box) what is drawn lives only "on screen": when the window is exposed the surface
// is cleared to the back colour and the game must repaint it.

#include "platform/Control.h"
#include "platform/Picture.h"

namespace velmora {

class PictureBox : public Control {
public:
    explicit PictureBox(Control* parent, Pixel backColor = Rgb(0, 0, 0));

    void SetSize(int width, int height) override; // clears the surface to the back colour
    Pixel BackColor() const { return m_backColor; }
    void SetBackColor(Pixel colour);
    void SetAutoRedraw(bool on) { m_autoRedraw = on; }

    // The drawing surface. Taking it marks the whole box on the screen as changed.
    Surface& Canvas();
    const Surface& Canvas() const { return m_canvas; }

    // Draws the picture at 0, 0 of the surface; with `autoSize` the box takes the picture's size first.
    void SetPicture(const Picture& picture, bool autoSize = false);
    const Picture& GetPicture() const { return m_picture; }

    // Called by the loop when the window is exposed.
    void Exposed();

protected:
    void PaintSelf(Surface& frame, Rect screen, Rect clip) override;
    // The surface is copied over the whole box, alpha and all.
    bool CoversItsRectangle() const override { return m_canvas.Width() == Width() && m_canvas.Height() == Height(); }

private:
    Surface m_canvas;
    Picture m_picture;
    Pixel m_backColor;
    bool m_autoRedraw = false;
};

} // namespace velmora

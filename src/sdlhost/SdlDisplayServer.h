#pragma once
// What the X server behind an SDL window offers, read without creating an OpenGL context (making
// one costs hundreds of milliseconds and tens of megabytes when OpenGL is emulated), and a way
// to show pictures in the window that never waits for the server.

#include "platform/Surface.h"

#include <chrono>
#include <memory>
#include <span>
#include <string>

struct SDL_Window;

namespace velmora {

struct DisplayServerFacts {
    bool x11 = false;             // the window is on an X server; the two facts below are only read there
    bool windowManager = false;   // a window manager runs that honours fullscreen requests
    bool directRendering = false; // OpenGL can reach a graphics card (DRI3, DRI2 or NVIDIA's GLX)
    int connection = -1;          // the descriptor of SDL's connection to the server: readable when input comes
};

DisplayServerFacts ReadDisplayServerFacts(SDL_Window* window);

// Makes Xlib safe to call from more than one thread (the host sends frames from a thread of its
// own). Must come before any other Xlib call of the process, so before SDL starts its video.
void PrepareXlibForThreads();

// Pictures for an SDL window on an X server, handed over on a connection of the game's own.
// With the MIT-SHM extension (a local server) the pixels lie in memory shared with the server,
// two buffers of the window's size: the game writes one while the server may still copy the
// other, and learns from the server's completion events when a buffer is free again. Nothing
// here waits for the server: when both buffers are still being read, Acquire() says so and the
// caller shows the picture a little later. Without the extension the pixels travel in the
// request itself (XPutImage), still without waiting for the server to draw them. One thread at a
// time may use an X11WindowImage.
class X11WindowImage {
public:
    // Nothing when the window is not on an X server or its pixels are not laid out like ours
    // (32-bit 0xRRGGBB); `why` then says why, in a few words.
    static std::unique_ptr<X11WindowImage> Open(SDL_Window* window, std::string& why);
    ~X11WindowImage();
    X11WindowImage(const X11WindowImage&) = delete;
    X11WindowImage& operator=(const X11WindowImage&) = delete;

    int Width() const;
    int Height() const;
    // Whether the buffers are shared with the server (MIT-SHM).
    bool Shared() const;
    // Makes the buffers `width` x `height` (the window's new size); waits for the server to
    // finish with the old ones. False when the new ones cannot be made.
    bool Resize(int width, int height);

    // A buffer the server is done with, Width() x Height() pixels with rows `pitch` pixels
    // apart, holding whatever was last written to it; nullptr while every buffer is busy.
    Pixel* Acquire(int& pitch);
    // Sends the parts `areas` (window pixels) of the buffer Acquire() gave to the window.
    // Returns at once; the buffer is busy until the server has copied them all.
    void Show(std::span<const Rect> areas);
    // Whether the server still reads a buffer.
    bool Busy();
    // Waits until the server is done with a buffer, `timeout` at most; true when one is free.
    bool WaitForFreeBuffer(std::chrono::milliseconds timeout);

    // The window's pixels as the server holds them, once everything sent has been drawn
    // (waits for the server). For tests and measurements.
    Surface ReadBack();

private:
    struct Impl;
    explicit X11WindowImage(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace velmora

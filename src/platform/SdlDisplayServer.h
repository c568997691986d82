#pragma once
// What the X server behind an SDL window offers, read without creating an OpenGL context (making
// one costs hundreds of milliseconds and tens of megabytes when OpenGL is emulated).

struct SDL_Window;

namespace velmora {

struct DisplayServerFacts {
    bool x11 = false;             // the window is on an X server; the two facts below are only read there
    bool windowManager = false;   // a window manager runs that honours fullscreen requests
    bool directRendering = false; // OpenGL can reach a graphics card (DRI3, DRI2 or NVIDIA's GLX)
};

DisplayServerFacts ReadDisplayServerFacts(SDL_Window* window);

} // namespace velmora

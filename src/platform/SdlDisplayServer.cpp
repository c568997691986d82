// Kept apart from the rest of the host: Xlib's headers define names (Window, None, Status) that
// clash with the toolkit's own.
#include "platform/SdlDisplayServer.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

namespace velmora {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// XQueryExtension insists on places for the three numbers, but only its yes or no is used here.
// The answer concerns the server, so it says nothing about what the client's libraries support.
bool HasExtension(Display* display, const char* name)
{
    int opcode = 0;
    int firstEvent = 0;
    int firstError = 0;
    return XQueryExtension(display, name, &opcode, &firstEvent, &firstError) != 0;
}

// A window manager that follows the desktop conventions names its check window on the root.
bool HasWindowManager(Display* display)
{
    // The True asks for the atom only if it already exists: None means no client has ever used the
    // name on this server, so no window manager can have set the property and the second request
    // is spared.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // Reads at most one 32-bit item. A missing property still returns Success, with type None and
    // a count of 0, so the type, format and count must be checked along with the status.
    const int status = XGetWindowProperty(
        display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &remaining, &data);
    const bool found = status == Success && type == XA_WINDOW && format == 32 && count == 1;
    // Xlib may allocate the data even when the checks above reject it, so it is freed on both
    // outcomes.
    if (data)
        XFree(data);
    return found;
}

} // namespace
#endif

DisplayServerFacts ReadDisplayServerFacts(SDL_Window* window)
{
    DisplayServerFacts facts;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11
        || !info.info.x11.display)
        return facts;
    Display* display = info.info.x11.display;
    facts.x11 = true;
    facts.windowManager = HasWindowManager(display);
    facts.directRendering
        = HasExtension(display, "DRI3") || HasExtension(display, "DRI2") || HasExtension(display, "NV-GLX");
#else
    (void)window;
#endif
    return facts;
}

} // namespace velmora

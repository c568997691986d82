// Kept apart from the rest of the host: Xlib's headers define names (Window, None, Status) that
// clash with the toolkit's own.
#include "sdlhost/SdlDisplayServer.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

namespace velmora {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// Asks the server itself, one round trip per name. Xlib insists on the three output numbers, but
// just the yes or no is used here.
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
    // True means the atom is only looked up, not created: if no client has ever named it, the
    // answer is None and there is no property to read.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(
        display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &remaining, &data);
    // The property counts only when it holds exactly one window id. If it is absent the call still
    // succeeds, but type stays None and count is 0.
    const bool found = status == Success && type == XA_WINDOW && format == 32 && count == 1;
    // Xlib can hand back a buffer even for an empty property, so freeing depends on the pointer
    // and not on `found`.
    if (data)
        XFree(data);
    return found;
}

// Errors of the requests made while a shared buffer is attached: a remote server refuses the
// attachment. Xlib's error handler is global and the game has one thread, so a flag suffices.
bool attachFailed = false;
// Stands in for Xlib's default handler, which would end the process. The return value is ignored
// by Xlib; MakeShared reads the flag after its XSync.
int NoteAttachError(Display*, XErrorEvent*)
{
    attachFailed = true;
    return 0;
}

// Callers write Pixel values straight into the image memory, so masks, depth and byte order must
// match a native 32-bit 0xRRGGBB. The row length must be a multiple of 4 because Acquire gives the
// pitch in pixels: 3200 bytes become 800. A null image, from a failed create call, counts as no
// match.
bool LaidOutLikeOurPixels(const XImage* image)
{
    return image && image->bits_per_pixel == 32 && image->red_mask == 0x00FF0000ul && image->green_mask == 0x0000FF00ul
        && image->blue_mask == 0x000000FFul
        && image->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst)
        && image->bytes_per_line % 4 == 0;
}

} // namespace
#endif

#if defined(SDL_VIDEO_DRIVER_X11)
struct X11WindowImage::Impl {
    ~Impl()
    {
        // The order matters: Release may still detach segments over the connection, and the GC
        // belongs to it, so the connection closes last.
        Release();
        if (gc)
            XFreeGC(display, gc);
        if (display)
            XCloseDisplay(display);
    }

    struct Buffer {
        XImage* image = nullptr;
        XShmSegmentInfo segment {};
        bool attached = false;
        // Set by Show when it requests a completion event and cleared by Collect when that event
        // arrives. Unshared buffers never become busy.
        bool busy = false;
    };

    bool Make(int w, int h);
    bool MakeShared(Buffer& buffer, int w, int h) const;
    void Release();
    // Reads the server's completion events without waiting: the buffers they name are free.
    void Collect();

    Display* display = nullptr;
    ::Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    bool shared = false;
    int completionEvent = 0;
    int width = 0;
    int height = 0;
    std::array<Buffer, 2> buffers;
    // Index of the buffer handed out by Acquire and not yet shown; -1 when there is none, which
    // turns Show into a no-op.
    int current = -1;
};

// Creates the image header first, since its bytes_per_line decides the segment size, then the
// segment, then attaches it on both sides. On failure it leaves the partly filled buffer behind;
// Release copes with each stage by checking the image, shmaddr and attached separately.
bool X11WindowImage::Impl::MakeShared(Buffer& buffer, int w, int h) const
{
    buffer.image = XShmCreateImage(
        display, visual, unsigned(depth), ZPixmap, nullptr, &buffer.segment, unsigned(w), unsigned(h));
    if (!LaidOutLikeOurPixels(buffer.image))
        return false;
    buffer.segment.shmid
        = shmget(IPC_PRIVATE, std::size_t(buffer.image->bytes_per_line) * std::size_t(h), IPC_CREAT | 0600);
    if (buffer.segment.shmid < 0)
        return false;
    void* memory = shmat(buffer.segment.shmid, nullptr, 0);
    // shmat answers (void*)-1 when it fails: compared as a number, no pointer is made from -1.
    if (reinterpret_cast<std::intptr_t>(memory) == -1) {
        // Nothing is attached to the segment yet, and System V segments outlive their process, so
        // it has to be removed by hand here.
        shmctl(buffer.segment.shmid, IPC_RMID, nullptr);
        return false;
    }
    buffer.segment.shmaddr = buffer.image->data = static_cast<char*>(memory);
    buffer.segment.readOnly = False;
    attachFailed = false;
    const auto previous = XSetErrorHandler(NoteAttachError);
    XShmAttach(display, &buffer.segment);
    // XShmAttach is only queued. The round trip makes a refusal arrive while NoteAttachError is
    // still installed; later it would reach the previous handler.
    XSync(display, False);
    XSetErrorHandler(previous);
    // Marked for removal now: it goes when both sides have let go of it, even after a crash.
    shmctl(buffer.segment.shmid, IPC_RMID, nullptr);
    buffer.attached = !attachFailed;
    return buffer.attached;
}

// Replaces both buffers with new ones of the given size. The old ones go first, so a failure does
// not bring them back, and width and height already hold the new values by then.
bool X11WindowImage::Impl::Make(int w, int h)
{
    Release();
    width = w;
    height = h;
    if (w <= 0 || h <= 0)
        return false;
    for (Buffer& buffer : buffers) {
        if (shared && !MakeShared(buffer, w, h))
            return false;
        if (!shared) {
            buffer.image
                = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, nullptr, unsigned(w), unsigned(h), 32, 0);
            if (!LaidOutLikeOurPixels(buffer.image))
                return false;
            // Allocated with calloc because XDestroyImage releases the data with free; the zeroed
            // memory also gives a new buffer defined contents.
            buffer.image->data
                = static_cast<char*>(std::calloc(std::size_t(buffer.image->bytes_per_line), std::size_t(h)));
            if (!buffer.image->data)
                return false;
        }
    }
    return true;
}

// Brings both buffers back to their empty state from whatever stage they reached, so it may be
// called repeatedly or after a half-finished Make.
void X11WindowImage::Impl::Release()
{
    bool anyAttached = false;
    for (Buffer& buffer : buffers)
        anyAttached = anyAttached || buffer.attached;
    if (anyAttached) {
        // The server must be done reading before the memory goes.
        for (Buffer& buffer : buffers) {
            if (buffer.attached)
                XShmDetach(display, &buffer.segment);
        }
        // Requests are handled in order, so once this round trip returns, earlier copies and the
        // detaches above are done.
        XSync(display, False);
    }
    for (Buffer& buffer : buffers) {
        if (buffer.segment.shmaddr) {
            shmdt(buffer.segment.shmaddr);
            // The pixels belonged to the segment just unmapped. Without this XDestroyImage would
            // try to free that address as heap memory.
            if (buffer.image)
                buffer.image->data = nullptr;
        }
        if (buffer.image)
            XDestroyImage(buffer.image); // frees the plain memory of an unshared buffer too
        buffer = {};
    }
    current = -1;
}

void X11WindowImage::Impl::Collect()
{
    // Reads what has already arrived on the socket but does not block, so XNextEvent below always
    // finds an event waiting. Other event types are taken off the queue and dropped.
    while (XEventsQueued(display, QueuedAfterReading) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != completionEvent)
            continue;
        const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
        for (Buffer& buffer : buffers) {
            // The segment id tells which buffer is meant. An event left over from a buffer since
            // replaced normally matches neither and changes nothing.
            if (buffer.attached && buffer.segment.shmseg == done.shmseg)
                buffer.busy = false;
        }
    }
}

std::unique_ptr<X11WindowImage> X11WindowImage::Open(SDL_Window* window, std::string& why)
{
    SDL_SysWMinfo info;
    // SDL requires the caller's version in the struct before the query and fails without it.
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11
        || !info.info.x11.display) {
        why = "the window is not on an X server";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // A connection of its own: the completion events never reach SDL's queue, and a wait for
    // the server here never holds up SDL's.
    impl->display = XOpenDisplay(DisplayString(info.info.x11.display));
    if (!impl->display) {
        why = "cannot open a second connection to the X server";
        return nullptr;
    }
    impl->window = info.info.x11.window;
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(impl->display, impl->window, &attributes)) {
        why = "cannot read the window's attributes";
        return nullptr;
    }
    impl->visual = attributes.visual;
    impl->depth = attributes.depth;
    XGCValues values {};
    // Keeps the server from sending exposure events for copies made with this GC; Collect would
    // only discard them.
    values.graphics_exposures = False;
    impl->gc = XCreateGC(impl->display, impl->window, GCGraphicsExposures, &values);
    impl->shared = XShmQueryExtension(impl->display) == True;
    // Extension event numbers are assigned by the server at run time, so the completion type is
    // its base plus a fixed offset.
    if (impl->shared)
        impl->completionEvent = XShmGetEventBase(impl->display) + ShmCompletion;
    if (!impl->Make(attributes.width, attributes.height) && impl->shared) {
        // A remote server has the extension but cannot reach our memory.
        impl->shared = false;
        // Make releases the leftovers of the shared attempt first, then builds plain buffers that
        // Show sends with XPutImage.
        impl->Make(attributes.width, attributes.height);
    }
    if (!impl->buffers[0].image || !impl->buffers[0].image->data) {
        why = "the window's pixels are not 32-bit RGB";
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<X11WindowImage>(new X11WindowImage(std::move(impl)));
}

X11WindowImage::X11WindowImage(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) { }
// Defined here, where Impl is complete; the header only declares it, and unique_ptr needs the full
// type to delete it.
X11WindowImage::~X11WindowImage() = default;
int X11WindowImage::Width() const { return m_impl->width; }
int X11WindowImage::Height() const { return m_impl->height; }
bool X11WindowImage::Shared() const { return m_impl->shared; }

bool X11WindowImage::Resize(int width, int height)
{
    if (width == m_impl->width && height == m_impl->height && m_impl->buffers[0].image)
        return true;
    return m_impl->Make(width, height);
}

// Takes the first free buffer, looking from index 0. Its contents may be older than the last
// picture shown, because the two buffers can take turns. Without sharing, buffer 0 is always free
// and is used each time. Calling it again before Show simply forgets the earlier choice.
Pixel* X11WindowImage::Acquire(int& pitch)
{
    Impl& impl = *m_impl;
    impl.Collect();
    impl.current = -1;
    for (std::size_t i = 0; i < impl.buffers.size(); ++i) {
        const auto& buffer = impl.buffers[i];
        if (buffer.image && buffer.image->data && !buffer.busy) {
            impl.current = int(i);
            pitch = buffer.image->bytes_per_line / 4;
            return reinterpret_cast<Pixel*>(buffer.image->data);
        }
    }
    return nullptr;
}

void X11WindowImage::Show(std::span<const Rect> areas)
{
    Impl& impl = *m_impl;
    if (impl.current < 0)
        return;
    auto& buffer = impl.buffers[std::size_t(impl.current)];
    const Rect window { 0, 0, impl.width, impl.height };
    // Only the last request asks for a completion event: the server handles a connection's
    // requests in order, so when it has copied the last part it has copied them all.
    std::size_t last = areas.size();
    // Finds the last area that touches the window. With three areas of which the third lies
    // outside, `last` is 1, so the second request carries the completion event. If none touches
    // it, `last` stays at areas.size(), nothing is sent and the buffer stays free.
    for (std::size_t i = 0; i < areas.size(); ++i) {
        if (!Intersect(areas[i], window).IsEmpty())
            last = i;
    }
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const Rect area = Intersect(areas[i], window);
        if (area.IsEmpty())
            continue;
        if (impl.shared) {
            XShmPutImage(impl.display, impl.window, impl.gc, buffer.image, area.x, area.y, area.x, area.y,
                unsigned(area.w), unsigned(area.h), i == last ? True : False);
            buffer.busy = buffer.busy || i == last;
        } else {
            // The pixels are copied into the request: the buffer is free again at once.
            XPutImage(impl.display, impl.window, impl.gc, buffer.image, area.x, area.y, area.x, area.y,
                unsigned(area.w), unsigned(area.h));
        }
    }
    // Xlib only queues requests; without the flush the copies, and the completion event they lead
    // to, could wait indefinitely.
    XFlush(impl.display);
    // The buffer is given up: the caller needs a new Acquire before it may write or show again.
    impl.current = -1;
}

bool X11WindowImage::Busy()
{
    m_impl->Collect();
    return std::any_of(
        m_impl->buffers.begin(), m_impl->buffers.end(), [](const Impl::Buffer& buffer) { return buffer.busy; });
}

bool X11WindowImage::WaitForFreeBuffer(std::chrono::milliseconds timeout)
{
    Impl& impl = *m_impl;
    auto anyFree = [&] {
        impl.Collect();
        return std::any_of(impl.buffers.begin(), impl.buffers.end(),
            [](const Impl::Buffer& buffer) { return buffer.image && !buffer.busy; });
    };
    if (anyFree())
        return true;
    // The completion events arrive on the connection: its descriptor turns readable.
    pollfd connection { ConnectionNumber(impl.display), POLLIN, 0 };
    // Collect has just emptied Xlib's own queue, so a new event must show up on the descriptor. A
    // timeout of 0 makes this a plain check.
    poll(&connection, 1, int(timeout.count()));
    return anyFree();
}

Surface X11WindowImage::ReadBack()
{
    Impl& impl = *m_impl;
    while (Busy()) {
        XEvent event;
        // Peeking leaves the event in the queue, where Collect, through the next Busy call, takes
        // it and frees the buffer.
        XPeekEvent(impl.display, &event); // waits for the next event
    }
    // Unshared pictures send no completion events, so this round trip is what ensures they have
    // been drawn.
    XSync(impl.display, False);
    Surface out(impl.width, impl.height);
    XImage* image
        = XGetImage(impl.display, impl.window, 0, 0, unsigned(impl.width), unsigned(impl.height), AllPlanes, ZPixmap);
    if (!image)
        return out;
    for (int y = 0; y < impl.height; ++y) {
        for (int x = 0; x < impl.width; ++x)
            out.Set(x, y, Pixel(XGetPixel(image, x, y)) | 0xFF000000u);
    }
    XDestroyImage(image);
    return out;
}
#else
// Empty, but it must be a complete type for the unique_ptr member. Open returns nothing in this
// build, so the stubs below just satisfy the linker.
struct X11WindowImage::Impl { };
std::unique_ptr<X11WindowImage> X11WindowImage::Open(SDL_Window*, std::string& why)
{
    why = "built without X11 support";
    return nullptr;
}
X11WindowImage::X11WindowImage(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) { }
X11WindowImage::~X11WindowImage() = default;
int X11WindowImage::Width() const { return 0; }
int X11WindowImage::Height() const { return 0; }
bool X11WindowImage::Shared() const { return false; }
bool X11WindowImage::Resize(int, int) { return false; }
Pixel* X11WindowImage::Acquire(int&) { return nullptr; }
void X11WindowImage::Show(std::span<const Rect>) { }
bool X11WindowImage::Busy() { return false; }
bool X11WindowImage::WaitForFreeBuffer(std::chrono::milliseconds) { return false; }
Surface X11WindowImage::ReadBack() { return {}; }
#endif

void PrepareXlibForThreads()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    XInitThreads();
#endif
}

DisplayServerFacts ReadDisplayServerFacts(SDL_Window* window)
{
    // The defaults serve as the answer off X11: connection stays -1, which makes the host wait
    // through SDL instead of polling a descriptor.
    DisplayServerFacts facts;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11
        || !info.info.x11.display)
        return facts;
    Display* display = info.info.x11.display;
    facts.x11 = true;
    // Borrowed from SDL's own display, which stays SDL's to close; the host only polls it for
    // input.
    facts.connection = ConnectionNumber(display);
    // Decides whether the host asks for fullscreen or merely covers the display with a borderless
    // window.
    facts.windowManager = HasWindowManager(display);
    facts.directRendering
        = HasExtension(display, "DRI3") || HasExtension(display, "DRI2") || HasExtension(display, "NV-GLX");
#else
    (void)window;
#endif
    return facts;
}

} // namespace velmora

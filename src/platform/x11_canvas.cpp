/*
 * The window's pixels on the CPU, presented through X11 without OpenGL.
 */
#include "x11_canvas.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The largest window side X can describe.
constexpr int MAX_SIDE = 32767;

// Handed out through *failure as they are; being literals, they stay valid and are not freed by
// the caller.
constexpr const char *NO_USABLE_VISUAL =
    "the display offers no usable visual (a TrueColor visual of depth 16, 24 or 32 is needed)";
constexpr const char *NO_WINDOW = "the window's attributes cannot be read";

// Errors of the requests made while it is installed are dropped; the calls
// that matter are checked by a reply instead. Xlib's default handler would
// end the program.
int IgnoreXError(Display *, XErrorEvent *)
{
    return 0;
}

// Bits a pixel of this depth takes in an image, and the row padding.
bool FindPixmapFormat(Display *display, int depth, int *bitsPerPixel, int *scanlinePad)
{
    // The depth alone does not give the pixel size: depth 24 is commonly stored in 32 bits. The
    // outputs are written only when the server lists the depth.
    int count = 0;
    XPixmapFormatValues *formats = XListPixmapFormats(display, &count);
    bool found = false;
    for (int i = 0; i < count; ++i) {
        if (formats[i].depth != depth) continue;
        *bitsPerPixel = formats[i].bits_per_pixel;
        *scanlinePad = formats[i].scanline_pad;
        found = true;
    }
    if (formats != nullptr) XFree(formats);
    return found;
}

// Rebuilds Xlib's record from the canvas fields, since the header cannot name its type. Only for
// an attached canvas whose image data still points at the segment.
XShmSegmentInfo SegmentInfo(const X11Canvas *canvas)
{
    XShmSegmentInfo info{};
    info.shmseg = canvas->shmSegment;
    info.shmid = canvas->shmId;
    info.shmaddr = canvas->image->data;
    info.readOnly = False;
    return info;
}

// Reads one pixel of a scratch pixmap into the segment: a reply, not an
// error, only when the server really has it attached.
bool SegmentWorks(Display *display, const X11Canvas *canvas, XShmSegmentInfo *info)
{
    const int depth = canvas->converter.layout.depth;
    const Pixmap scratch = XCreatePixmap(display, canvas->window, 1, 1, static_cast<unsigned>(depth));
    // The probe image borrows the segment's memory and the caller's info; it owns neither.
    XImage *probe = XCreateImage(display, static_cast<Visual *>(canvas->visual), static_cast<unsigned>(depth),
                                 ZPixmap, 0, info->shmaddr, 1, 1, canvas->scanlinePad, 0);
    bool works = false;
    if (probe != nullptr) {
        // The shared memory calls find the segment through obdata.
        probe->obdata = reinterpret_cast<char *>(info);
        works = XShmGetImage(display, scratch, probe, 0, 0, AllPlanes) != 0;
        // XDestroyImage frees data and obdata, so both are taken out first: one is the segment,
        // the other lives on the caller's stack.
        probe->data = nullptr;
        probe->obdata = nullptr;
        XDestroyImage(probe);
    }
    XFreePixmap(display, scratch);
    std::memset(info->shmaddr, 0, 4);  // the pixels start as zeros
    return works;
}

// A shared segment of `bytes` for the image, attached by the server too.
bool AttachSegment(X11Canvas *canvas, size_t bytes)
{
    // On failure the canvas is left untouched, so ResizeX11Canvas can fall back to ordinary
    // memory. The image must exist already, as its data is set here.
    Display *display = canvas->display;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return false;
    void *address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void *>(-1)) {
        // A System V segment outlives the process unless it is removed.
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    XShmSegmentInfo info{};
    info.shmid = id;
    info.shmaddr = static_cast<char *>(address);
    info.readOnly = False;
    // Earlier requests' errors still reach the handler they were meant for.
    XSync(display, False);
    XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    // XShmAttach only queues its request, so its result does not show that the server could
    // attach; a server on another machine cannot. SegmentWorks waits for the answer.
    bool attached = XShmAttach(display, &info) != 0 && SegmentWorks(display, canvas, &info);
    // The detach may itself fail when the attach did, which is harmless while IgnoreXError is
    // installed.
    if (!attached) XShmDetach(display, &info);
    // Brings in the errors still on their way before the old handler returns; one arriving later
    // would reach it and could end the program.
    XSync(display, False);
    XSetErrorHandler(previous);
    // Marked for removal now, it goes away once both sides have detached,
    // however the program ends.
    shmctl(id, IPC_RMID, nullptr);
    if (!attached) {
        shmdt(address);
        return false;
    }
    canvas->image->data = info.shmaddr;
    canvas->shmAttached = true;
    canvas->shmId = id;
    canvas->shmSegment = info.shmseg;
    return true;
}

// Also takes a half-built canvas, with an image but no data or pixels yet, and leaves it at 0 x 0.
// The display and the GC are kept for the next resize.
void ReleaseStorage(X11Canvas *canvas)
{
    if (canvas->image != nullptr) {
        if (canvas->shmAttached) {
            XShmSegmentInfo info = SegmentInfo(canvas);
            XShmDetach(canvas->display, &info);
            // The server lets go of the segment before this side unmaps it.
            XSync(canvas->display, False);
            shmdt(canvas->image->data);
        } else {
            std::free(canvas->image->data);
        }
        // Already given back above; XDestroyImage would otherwise pass it to free() again, or a
        // segment address that never came from malloc.
        canvas->image->data = nullptr;
        XDestroyImage(canvas->image);
    }
    std::free(canvas->pixels);
    canvas->image = nullptr;
    canvas->pixels = nullptr;
    canvas->shmAttached = false;
    // Zero can be a real segment id, so -1 stands for none.
    canvas->shmId = -1;
    canvas->shmSegment = 0;
    canvas->width = 0;
    canvas->height = 0;
}

}  // namespace

// The canvas gets its display only after every check has passed. After a failed open,
// ResizeX11Canvas therefore refuses and CloseX11Canvas has nothing to free.
bool OpenX11Canvas(X11Canvas *canvas, Display *display, Window window, const char **failure)
{
    *canvas = X11Canvas{};
    canvas->shmId = -1;
    XWindowAttributes attributes{};
    if (display == nullptr || window == 0 || XGetWindowAttributes(display, window, &attributes) == 0 ||
        attributes.visual == nullptr) {
        *failure = NO_WINDOW;
        return false;
    }
    const Visual *visual = attributes.visual;
    X11PixelLayout layout{};
    layout.depth = attributes.depth;
    layout.msbFirst = ImageByteOrder(display) == MSBFirst;
    int scanlinePad = 0;
    // The masks are unsigned longs in Xlib but 32 bits in the layout, so they are checked before
    // being narrowed.
    const bool masksFit = visual->red_mask <= 0xffffffffu && visual->green_mask <= 0xffffffffu &&
                          visual->blue_mask <= 0xffffffffu;
    if (visual->c_class != TrueColor || !masksFit ||
        !FindPixmapFormat(display, attributes.depth, &layout.bitsPerPixel, &scanlinePad)) {
        *failure = NO_USABLE_VISUAL;
        return false;
    }
    layout.redMask = static_cast<uint32_t>(visual->red_mask);
    layout.greenMask = static_cast<uint32_t>(visual->green_mask);
    layout.blueMask = static_cast<uint32_t>(visual->blue_mask);
    if (!IsUsableX11PixelLayout(layout)) {
        *failure = NO_USABLE_VISUAL;
        return false;
    }
    GC gc = XCreateGC(display, window, 0, nullptr);
    if (gc == nullptr) {
        *failure = NO_WINDOW;
        return false;
    }
    canvas->display = display;
    canvas->window = window;
    canvas->visual = attributes.visual;
    canvas->gc = gc;
    PrepareX11PixelConverter(&canvas->converter, layout);
    canvas->direct = TakesCanvasPixelsAsTheyAre(layout);
    // Only says that the extension is there. Whether a segment can really be shared is tried at
    // each new size.
    canvas->shmOffered = XShmQueryExtension(display) != 0;
    canvas->scanlinePad = scanlinePad;
    return true;
}

// The same size keeps the storage and its pixels. Any other call drops them first, even if it then
// fails, so pointers from an earlier X11CanvasPixels are no longer valid.
bool ResizeX11Canvas(X11Canvas *canvas, int width, int height)
{
    if (canvas->image != nullptr && width == canvas->width && height == canvas->height) return true;
    ReleaseStorage(canvas);
    if (canvas->display == nullptr || width < 1 || height < 1 || width > MAX_SIDE || height > MAX_SIDE) return false;
    // With no data and 0 for the bytes a line, Xlib works out the padded row length itself: 101
    // pixels of 16 bits take 202 bytes, padded to 204 at 32 bits.
    canvas->image = XCreateImage(canvas->display, static_cast<Visual *>(canvas->visual),
                                 static_cast<unsigned>(canvas->converter.layout.depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), canvas->scanlinePad, 0);
    if (canvas->image == nullptr) return false;
    const size_t bytes = static_cast<size_t>(canvas->image->bytes_per_line) * static_cast<size_t>(height);
    if (!(canvas->shmOffered && AttachSegment(canvas, bytes))) {
        canvas->image->data = static_cast<char *>(std::calloc(bytes, 1));
    }
    // A layout that needs converting gets a second buffer for the renderer; the image then only
    // receives converted boxes.
    if (!canvas->direct && canvas->image->data != nullptr) {
        canvas->pixels = static_cast<uint32_t *>(
            std::calloc(static_cast<size_t>(width) * static_cast<size_t>(height), sizeof(uint32_t)));
    }
    if (canvas->image->data == nullptr || (!canvas->direct && canvas->pixels == nullptr)) {
        ReleaseStorage(canvas);
        return false;
    }
    // Set last, so the size is nonzero only when all the storage is there.
    canvas->width = width;
    canvas->height = height;
    return true;
}

// The last number is the row step in pixels, not bytes. For the image itself it comes from the
// padded row length, and a converted canvas has no padding. Ask again after each resize.
PixelCanvas X11CanvasPixels(const X11Canvas *canvas)
{
    if (canvas->image == nullptr) return PixelCanvas{nullptr, 0, 0, 0};
    if (canvas->direct) {
        return PixelCanvas{reinterpret_cast<uint32_t *>(canvas->image->data), canvas->width, canvas->height,
                           canvas->image->bytes_per_line / 4};
    }
    return PixelCanvas{canvas->pixels, canvas->width, canvas->height, canvas->width};
}

bool PresentX11Canvas(X11Canvas *canvas, int x, int y, int width, int height)
{
    if (canvas->image == nullptr) return false;
    // In 64 bits, so that no box overflows on its way to the clip.
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = static_cast<int>(std::min<int64_t>(int64_t{x} + std::max(width, 0), canvas->width));
    const int bottom = static_cast<int>(std::min<int64_t>(int64_t{y} + std::max(height, 0), canvas->height));
    // A box wholly outside, or with no area, counts as presented and sends nothing. With x = -10
    // and width 50 the box runs from 0 to 40.
    if (left >= right || top >= bottom) return true;
    XImage *image = canvas->image;
    if (!canvas->direct) {
        // Source rows step by the canvas width in pixels, destination rows by bytes_per_line in
        // bytes; only the clipped columns are converted.
        const int bytesPerPixel = canvas->converter.layout.bitsPerPixel / 8;
        for (int row = top; row < bottom; ++row) {
            const uint32_t *source = canvas->pixels + static_cast<size_t>(row) * static_cast<size_t>(canvas->width);
            uint8_t *destination = reinterpret_cast<uint8_t *>(image->data) +
                                   static_cast<size_t>(row) * static_cast<size_t>(image->bytes_per_line);
            ConvertX11PixelRow(canvas->converter, source + left, right - left, destination + left * bytesPerPixel);
        }
    }
    const unsigned boxWidth = static_cast<unsigned>(right - left);
    const unsigned boxHeight = static_cast<unsigned>(bottom - top);
    if (canvas->shmAttached) {
        XShmSegmentInfo info = SegmentInfo(canvas);
        image->obdata = reinterpret_cast<char *>(&info);
        XShmPutImage(canvas->display, canvas->window, canvas->gc, image, left, top, left, top, boxWidth, boxHeight,
                     False);
        // info ends with this block, and a pointer left behind would be freed by XDestroyImage
        // later.
        image->obdata = nullptr;
    } else {
        XPutImage(canvas->display, canvas->window, canvas->gc, image, left, top, left, top, boxWidth, boxHeight);
    }
    // No completion event is asked for above, so this round trip does the waiting. Without it the
    // renderer could change a shared segment while the server still reads it.
    XSync(canvas->display, False);
    return true;
}

void CloseX11Canvas(X11Canvas *canvas)
{
    // Needs the display, so it comes before the canvas is cleared. The cleared canvas may be
    // closed again without effect.
    ReleaseStorage(canvas);
    if (canvas->gc != nullptr) XFreeGC(canvas->display, canvas->gc);
    *canvas = X11Canvas{};
    canvas->shmId = -1;
}

/*
 * The window's pixels on the CPU, presented through X11 without OpenGL.
 */
#include "x11_canvas.h"

#include "x11_error_trap.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Boxes up to this many bytes go in the request even where memory is shared
// (a caret's blink takes 1.6 kB): copying them into the connection costs
// less than the chance of a round trip before the next frame draws over
// them. Larger ones (two hovered keypad buttons of a 500 x 800 window take
// 74 kB, diagonal neighbours 146 kB) cost the connection's buffers more.
constexpr size_t SMALL_BOX_BYTES = 16 * 1024;

// The largest window side X can describe.
constexpr int MAX_SIDE = 32767;
// Pixels of the marker that proves the server reads our segment.
constexpr int MARKER_PIXELS = 4;
// Above this a fresh canvas lives in plain memory and travels in requests:
// a fresh segment's pages are first touched on both sides, which costs more
// than sending the image once (33 MB at 3840 x 2160: some 45 ms against 15),
// while plain memory takes huge pages.
constexpr size_t SHARED_FRESH_MAX_BYTES = 16u << 20;
// Up to this a canvas that has stood at its size moves into a shared segment
// (a 4000 x 3000 window takes 48 MB, an 8K one 133 MB).
constexpr size_t SHARED_MAX_BYTES = 64u << 20;
constexpr size_t SEGMENT_MIN_BYTES = 4096;
// What one step of a move into shared memory brings in or has the server
// read: a millisecond or two.
constexpr size_t SHARE_STEP_BYTES = 2u << 20;

constexpr const char *NO_USABLE_VISUAL =
    "the display offers no usable visual (a TrueColor visual of depth 15, 16, 24, 30 or 32 is needed)";
constexpr const char *NO_WINDOW = "the window's attributes cannot be read";

// Depths tried for a window when the screen's own visual will not do, best first.
constexpr int VISUAL_DEPTHS[] = {24, 32, 30, 16, 15};

// Bits a pixel of this depth takes in an image, and the row padding.
bool FindPixmapFormat(Display *display, int depth, int *bitsPerPixel, int *scanlinePad)
{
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

// The visual's layout, when the canvas can present through it.
bool UsableLayout(Display *display, const Visual *visual, int depth, X11PixelLayout *layout, int *scanlinePad)
{
    if (visual == nullptr || visual->c_class != TrueColor) return false;
    if (visual->red_mask > 0xffffffffu || visual->green_mask > 0xffffffffu || visual->blue_mask > 0xffffffffu) {
        return false;
    }
    *layout = X11PixelLayout{};
    layout->depth = depth;
    layout->msbFirst = ImageByteOrder(display) == MSBFirst;
    layout->redMask = static_cast<uint32_t>(visual->red_mask);
    layout->greenMask = static_cast<uint32_t>(visual->green_mask);
    layout->blueMask = static_cast<uint32_t>(visual->blue_mask);
    return FindPixmapFormat(display, depth, &layout->bitsPerPixel, scanlinePad) && IsUsableX11PixelLayout(*layout);
}

XShmSegmentInfo SegmentInfo(const X11CanvasStorage &storage)
{
    XShmSegmentInfo info{};
    info.shmseg = storage.shmSegment;
    info.shmid = storage.shmId;
    info.shmaddr = storage.image->data;
    info.readOnly = False;
    return info;
}

// A value no other segment is likely to hold at its start.
uint64_t MarkerSeed(int shmId)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_nsec) ^ static_cast<uint64_t>(now.tv_sec) << 30 ^
           static_cast<uint64_t>(getpid()) << 40 ^ static_cast<uint64_t>(shmId) * 0x9e3779b97f4a7c15u;
}

uint64_t NextMarker(uint64_t *state)
{
    uint64_t z = (*state += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

// Writes a marker at the segment's start, has the server copy it from the
// segment into a scratch pixmap and reads the pixmap back: equal only when
// the server reads this very segment (not one of the same id elsewhere).
bool ServerSeesSegment(Display *display, const X11Canvas *canvas, XShmSegmentInfo *info)
{
    const X11PixelLayout &layout = canvas->converter.layout;
    const unsigned depth = static_cast<unsigned>(layout.depth);
    XImage *source = XCreateImage(display, static_cast<Visual *>(canvas->visual), depth, ZPixmap, 0, info->shmaddr,
                                  MARKER_PIXELS, 1, canvas->scanlinePad, 0);
    if (source == nullptr) return false;
    const unsigned long channels = layout.redMask | layout.greenMask | layout.blueMask;
    unsigned long marker[MARKER_PIXELS];
    uint64_t state = MarkerSeed(info->shmid);
    for (int i = 0; i < MARKER_PIXELS; ++i) {
        marker[i] = NextMarker(&state) & channels;
        if (marker[i] == 0) marker[i] = channels;
        XPutPixel(source, i, 0, marker[i]);
    }
    source->obdata = reinterpret_cast<char *>(info);
    const Pixmap scratch = XCreatePixmap(display, canvas->window, MARKER_PIXELS, 1, depth);
    XShmPutImage(display, scratch, canvas->gc, source, 0, 0, 0, 0, MARKER_PIXELS, 1, False);
    XImage *back = XGetImage(display, scratch, 0, 0, MARKER_PIXELS, 1, AllPlanes, ZPixmap);
    bool seen = back != nullptr;
    for (int i = 0; seen && i < MARKER_PIXELS; ++i) seen = (XGetPixel(back, i, 0) & channels) == marker[i];
    if (back != nullptr) XDestroyImage(back);
    XFreePixmap(display, scratch);
    std::memset(info->shmaddr, 0, static_cast<size_t>(source->bytes_per_line));  // the pixels start as zeros
    source->data = nullptr;
    source->obdata = nullptr;
    XDestroyImage(source);
    return seen;
}

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14 and later; older kernels refuse it, and the pages fault in as before
#endif

void PopulateSegment(void *address, size_t bytes)
{
    madvise(address, bytes, MADV_POPULATE_WRITE);
}

// A private segment of at least `bytes`, not yet attached by the server.
bool MakeSegment(size_t bytes, int *id, char **address)
{
    const int made = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (made < 0) return false;
    void *at = shmat(made, nullptr, 0);
    // Marked for removal at once, it goes with the last detach, whoever ends
    // first and however; Linux still lets the server attach it until then.
    shmctl(made, IPC_RMID, nullptr);
    if (at == reinterpret_cast<void *>(-1)) return false;
    *id = made;
    *address = static_cast<char *>(at);
    return true;
}

// The segment attached by the server too, as the image's pixels; given back
// when the server cannot attach it.
bool AttachMadeSegment(X11Canvas *canvas, X11CanvasStorage *storage, int id, char *address)
{
    Display *display = canvas->display;
    XShmSegmentInfo info{};
    info.shmid = id;
    info.shmaddr = address;
    info.readOnly = False;
    // A server that cannot attach the segment refuses with an error, which
    // only means plain memory.
    const int span = BeginX11ErrorSpan(display);
    XShmAttach(display, &info);
    // The marker's read back is a round trip: the attach's error is in by then.
    const bool attached = ServerSeesSegment(display, canvas, &info) && X11ErrorSpanErrors(span) == 0;
    if (!attached) {
        XShmDetach(display, &info);
        XSync(display, False);
    }
    EndX11ErrorSpan(display, span);
    if (!attached) {
        shmdt(address);
        return false;
    }
    storage->image->data = info.shmaddr;
    storage->shmAttached = true;
    storage->shmId = id;
    storage->shmSegment = info.shmseg;
    return true;
}

// A shared segment of `bytes` for the image, its pages in, attached by the server too.
bool AttachSegment(X11Canvas *canvas, X11CanvasStorage *storage, size_t bytes)
{
    // Room for the marker even in the smallest canvas.
    bytes = std::max(bytes, SEGMENT_MIN_BYTES);
    int id = -1;
    char *address = nullptr;
    if (!MakeSegment(bytes, &id, &address)) return false;
    // The pages all at once rather than fault by fault as they are drawn.
    PopulateSegment(address, bytes);
    return AttachMadeSegment(canvas, storage, id, address);
}

// Zeroed memory of its own mapping, in huge pages where the system has them,
// given back whole when the canvas goes.
char *MapPlainMemory(size_t bytes)
{
    void *address = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED) return nullptr;
    madvise(address, bytes, MADV_HUGEPAGE);
    return static_cast<char *>(address);
}

// The server's side goes in order with the requests; ours needs no reply.
void ReleaseStorage(Display *display, X11CanvasStorage *storage)
{
    if (storage->image != nullptr) {
        if (storage->shmAttached) {
            XShmSegmentInfo info = SegmentInfo(*storage);
            XShmDetach(display, &info);
            XFlush(display);
            shmdt(storage->image->data);
        } else if (storage->image->data != nullptr) {
            munmap(storage->image->data, storage->bytes);
        }
        storage->image->data = nullptr;
        XDestroyImage(storage->image);
    }
    std::free(storage->pixels);
    *storage = X11CanvasStorage{};
    storage->shmId = -1;
}

// The largest request the server takes, in bytes (with BIG-REQUESTS where it has them).
long long MaxRequestBytes(Display *display)
{
    long units = XExtendedMaxRequestSize(display);
    if (units == 0) units = XMaxRequestSize(display);
    return 4LL * units;
}

// Storage for a canvas of this size, or false and none.
bool AllocateStorage(X11Canvas *canvas, int width, int height, X11CanvasStorage *storage)
{
    *storage = X11CanvasStorage{};
    storage->shmId = -1;
    storage->image = XCreateImage(canvas->display, static_cast<Visual *>(canvas->visual),
                                  static_cast<unsigned>(canvas->converter.layout.depth), ZPixmap, 0, nullptr,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height), canvas->scanlinePad, 0);
    if (storage->image == nullptr) return false;
    if (!X11CanvasImageFits(storage->image->bytes_per_line, height, MaxRequestBytes(canvas->display))) {
        XDestroyImage(storage->image);
        storage->image = nullptr;
        return false;
    }
    const size_t bytes = static_cast<size_t>(storage->image->bytes_per_line) * static_cast<size_t>(height);
    const bool shared = canvas->shmOffered && bytes <= SHARED_FRESH_MAX_BYTES && AttachSegment(canvas, storage, bytes);
    if (!shared) {
        storage->image->data = MapPlainMemory(bytes);
        storage->bytes = bytes;
    }
    if (!canvas->direct && storage->image->data != nullptr) {
        storage->pixels = static_cast<uint32_t *>(
            std::calloc(static_cast<size_t>(width) * static_cast<size_t>(height), sizeof(uint32_t)));
    }
    if (storage->image->data == nullptr || (!canvas->direct && storage->pixels == nullptr)) {
        ReleaseStorage(canvas->display, storage);
        return false;
    }
    storage->width = width;
    storage->height = height;
    return true;
}

// A put from shared memory the server may still be reading: with one that
// may be pending still, the box covers both, and the later serial both.
void NoteSharedPut(X11Canvas *canvas, unsigned long serial, int left, int top, int right, int bottom)
{
    if (canvas->sharedPutPending && LastKnownRequestProcessed(canvas->display) < canvas->sharedPutSerial) {
        left = std::min(left, canvas->pendingLeft);
        top = std::min(top, canvas->pendingTop);
        right = std::max(right, canvas->pendingRight);
        bottom = std::max(bottom, canvas->pendingBottom);
    }
    canvas->sharedPutPending = true;
    canvas->sharedPutSerial = serial;
    canvas->pendingLeft = left;
    canvas->pendingTop = top;
    canvas->pendingRight = right;
    canvas->pendingBottom = bottom;
}

bool CanMoveIntoSegment(const X11Canvas &canvas)
{
    const X11CanvasStorage &storage = canvas.storage;
    return storage.image != nullptr && !storage.shmAttached && canvas.shmOffered && !canvas.sharingFailed &&
           storage.bytes <= SHARED_MAX_BYTES;
}

void GiveUpShare(X11Canvas *canvas)
{
    if (canvas->share.address != nullptr) shmdt(canvas->share.address);
    canvas->share = X11ShareSteps{};
    canvas->share.shmId = -1;
}

// The canvas moves into the segment, its pages all in, with its pixels as
// they are; the server is to read it next.
bool MoveIntoSegment(X11Canvas *canvas)
{
    X11CanvasStorage &storage = canvas->storage;
    char *plain = storage.image->data;
    const size_t bytes = storage.bytes;
    const int id = canvas->share.shmId;
    char *address = canvas->share.address;
    canvas->share.address = nullptr;  // the storage's from here on, or given back
    if (!AttachMadeSegment(canvas, &storage, id, address)) {
        canvas->sharingFailed = true;
        GiveUpShare(canvas);
        return false;
    }
    std::memcpy(storage.image->data, plain, bytes);
    munmap(plain, bytes);
    storage.bytes = 0;
    canvas->share.reading = true;
    canvas->share.readRows = 0;
    return true;
}

// The server reads the next band of the segment once, the window showing the
// same pixels again, so that no frame later pays for its first touch.
bool ReadSegmentRows(X11Canvas *canvas)
{
    X11CanvasStorage &storage = canvas->storage;
    XImage *image = storage.image;
    X11ShareSteps &share = canvas->share;
    const int rows = static_cast<int>(std::max<size_t>(1, SHARE_STEP_BYTES / static_cast<size_t>(image->bytes_per_line)));
    const int top = share.readRows;
    const int height = std::min(rows, storage.height - top);
    XShmSegmentInfo info = SegmentInfo(storage);
    image->obdata = reinterpret_cast<char *>(&info);
    XShmPutImage(canvas->display, canvas->window, canvas->gc, image, 0, top, 0, top,
                 static_cast<unsigned>(storage.width), static_cast<unsigned>(height), False);
    image->obdata = nullptr;
    XSync(canvas->display, False);
    canvas->sharedPutPending = false;
    share.readRows = top + height;
    if (share.readRows >= storage.height) GiveUpShare(canvas);
    return true;
}

}  // namespace

bool X11CanvasImageFits(long long bytesPerLine, int height, long long maxRequestBytes)
{
    // A PutImage request's own fields before its pixels.
    constexpr long long PUT_IMAGE_HEADER = 24;
    if (bytesPerLine <= 0 || height <= 0) return false;
    if (bytesPerLine * height > INT32_MAX) return false;
    return bytesPerLine + PUT_IMAGE_HEADER <= maxRequestBytes;
}

const char *X11NoUsableVisualText()
{
    return NO_USABLE_VISUAL;
}

bool FindX11CanvasVisual(Display *display, int screen, void **visual, int *depth)
{
    X11PixelLayout layout{};
    int pad = 0;
    Visual *own = DefaultVisual(display, screen);
    if (UsableLayout(display, own, DefaultDepth(display, screen), &layout, &pad)) {
        *visual = own;
        *depth = DefaultDepth(display, screen);
        return true;
    }
    for (int wanted : VISUAL_DEPTHS) {
        XVisualInfo match{};
        if (XMatchVisualInfo(display, screen, wanted, TrueColor, &match) == 0) continue;
        if (!UsableLayout(display, match.visual, wanted, &layout, &pad)) continue;
        *visual = match.visual;
        *depth = wanted;
        return true;
    }
    return false;
}

bool OpenX11Canvas(X11Canvas *canvas, Display *display, Window window, const char **failure)
{
    *canvas = X11Canvas{};
    canvas->storage.shmId = -1;
    canvas->retired.shmId = -1;
    canvas->share.shmId = -1;
    XWindowAttributes attributes{};
    if (display == nullptr || window == 0 || XGetWindowAttributes(display, window, &attributes) == 0 ||
        attributes.visual == nullptr) {
        *failure = NO_WINDOW;
        return false;
    }
    X11PixelLayout layout{};
    int scanlinePad = 0;
    if (!UsableLayout(display, attributes.visual, attributes.depth, &layout, &scanlinePad)) {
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
    canvas->shmOffered = XShmQueryExtension(display) != 0;
    canvas->scanlinePad = scanlinePad;
    return true;
}

bool ResizeX11Canvas(X11Canvas *canvas, int width, int height)
{
    const X11CanvasStorage &now = canvas->storage;
    if (now.image != nullptr && width == now.width && height == now.height) return true;
    if (canvas->display == nullptr || width < 1 || height < 1 || width > MAX_SIDE || height > MAX_SIDE) return false;
    // Only one size is kept aside: a second resize before a present gives the first back.
    ReleaseRetiredX11Storage(canvas);
    GiveUpShare(canvas);
    X11CanvasStorage fresh;
    if (!AllocateStorage(canvas, width, height, &fresh)) return false;
    canvas->retired = canvas->storage;
    canvas->storage = fresh;
    return true;
}

void ReleaseRetiredX11Storage(X11Canvas *canvas)
{
    if (canvas->retired.image != nullptr) ReleaseStorage(canvas->display, &canvas->retired);
}

PixelCanvas X11CanvasPixels(const X11Canvas *canvas)
{
    const X11CanvasStorage &storage = canvas->storage;
    if (storage.image == nullptr) return PixelCanvas{nullptr, 0, 0, 0};
    if (canvas->direct) {
        return PixelCanvas{reinterpret_cast<uint32_t *>(storage.image->data), storage.width, storage.height,
                           storage.image->bytes_per_line / 4};
    }
    return PixelCanvas{storage.pixels, storage.width, storage.height, storage.width};
}

bool PresentX11Canvas(X11Canvas *canvas, int x, int y, int width, int height)
{
    X11CanvasStorage &storage = canvas->storage;
    if (storage.image == nullptr) return false;
    // In 64 bits, so that no box overflows on its way to the clip.
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = static_cast<int>(std::min<int64_t>(int64_t{x} + std::max(width, 0), storage.width));
    const int bottom = static_cast<int>(std::min<int64_t>(int64_t{y} + std::max(height, 0), storage.height));
    if (left >= right || top >= bottom) return true;
    XImage *image = storage.image;
    if (!canvas->direct) {
        WaitX11CanvasRead(canvas, left, top, right - left, bottom - top);
        const int bytesPerPixel = canvas->converter.layout.bitsPerPixel / 8;
        for (int row = top; row < bottom; ++row) {
            const uint32_t *source = storage.pixels + static_cast<size_t>(row) * static_cast<size_t>(storage.width);
            uint8_t *destination = reinterpret_cast<uint8_t *>(image->data) +
                                   static_cast<size_t>(row) * static_cast<size_t>(image->bytes_per_line);
            ConvertX11PixelRow(canvas->converter, source + left, right - left, destination + left * bytesPerPixel);
        }
    }
    const unsigned boxWidth = static_cast<unsigned>(right - left);
    const unsigned boxHeight = static_cast<unsigned>(bottom - top);
    // A small box (a caret's blink) travels in the request: once it is
    // written out the canvas is free again. A larger one the server reads
    // from the segment later; the next draw over it waits for that
    // (WaitX11CanvasRead), which the events that come meanwhile mostly show.
    const size_t boxBytes = size_t{boxWidth} * size_t{boxHeight} * static_cast<size_t>(image->bits_per_pixel / 8);
    const bool inRequest = !storage.shmAttached || boxBytes <= SMALL_BOX_BYTES;
    if (!inRequest) {
        // Read by the server from our memory, which must not change before it has.
        XShmSegmentInfo info = SegmentInfo(storage);
        image->obdata = reinterpret_cast<char *>(&info);
        NoteSharedPut(canvas, NextRequest(canvas->display), left, top, right, bottom);
        XShmPutImage(canvas->display, canvas->window, canvas->gc, image, left, top, left, top, boxWidth, boxHeight,
                     False);
        image->obdata = nullptr;
    } else {
        XPutImage(canvas->display, canvas->window, canvas->gc, image, left, top, left, top, boxWidth, boxHeight);
    }
    // The image of the new size is on its way: the old one is not needed, and
    // goes while the server takes this one.
    if (canvas->retired.image != nullptr) {
        XFlush(canvas->display);
        ReleaseRetiredX11Storage(canvas);
    }
    XFlush(canvas->display);
    return true;
}

void WaitX11CanvasRead(X11Canvas *canvas, int x, int y, int width, int height)
{
    if (!canvas->sharedPutPending) return;
    Display *display = canvas->display;
    if (LastKnownRequestProcessed(display) < canvas->sharedPutSerial) {
        const int64_t right = int64_t{x} + std::max(width, 0);
        const int64_t bottom = int64_t{y} + std::max(height, 0);
        const bool meets = x < canvas->pendingRight && canvas->pendingLeft < right && y < canvas->pendingBottom &&
                           canvas->pendingTop < bottom;
        if (!meets) return;
        XSync(display, False);
    }
    canvas->sharedPutPending = false;
}

bool X11CanvasShareDue(const X11Canvas *canvas)
{
    return canvas->share.reading || CanMoveIntoSegment(*canvas);
}

bool ShareX11CanvasStep(X11Canvas *canvas)
{
    X11ShareSteps &share = canvas->share;
    if (share.reading) return ReadSegmentRows(canvas);
    if (!CanMoveIntoSegment(*canvas)) return false;
    if (share.address == nullptr) {
        share.bytes = std::max(canvas->storage.bytes, SEGMENT_MIN_BYTES);
        share.populated = 0;
        if (!MakeSegment(share.bytes, &share.shmId, &share.address)) {
            canvas->sharingFailed = true;
            GiveUpShare(canvas);
            return false;
        }
        return true;
    }
    if (share.populated < share.bytes) {
        const size_t step = std::min(SHARE_STEP_BYTES, share.bytes - share.populated);
        PopulateSegment(share.address + share.populated, step);
        share.populated += step;
        return true;
    }
    return MoveIntoSegment(canvas);
}

bool ShareX11Canvas(X11Canvas *canvas)
{
    if (!CanMoveIntoSegment(*canvas)) return false;
    while (X11CanvasShareDue(canvas) && ShareX11CanvasStep(canvas)) {
    }
    return canvas->storage.shmAttached;
}

void CloseX11Canvas(X11Canvas *canvas)
{
    GiveUpShare(canvas);
    ReleaseRetiredX11Storage(canvas);
    if (canvas->storage.image != nullptr) ReleaseStorage(canvas->display, &canvas->storage);
    if (canvas->gc != nullptr) XFreeGC(canvas->display, canvas->gc);
    *canvas = X11Canvas{};
    canvas->storage.shmId = -1;
    canvas->retired.shmId = -1;
}

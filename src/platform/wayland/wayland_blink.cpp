/*
 * The decisions of the blinking box: which frames may show by restacking,
 * and when what is cached no longer holds.
 */
#include "wayland_blink.h"

#include <cstddef>
#include <cstring>

namespace {

bool IsEmpty(DrawRegion box)
{
    return box.width <= 0 || box.height <= 0;
}

bool SameBox(DrawRegion a, DrawRegion b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Plain field comparison is enough because BlinkGridOf reduces its ratios: 180/120 and 3/2 both
// give the grid 3, 2.
bool SameGrid(BlinkGrid a, BlinkGrid b)
{
    return a.bufferPixels == b.bufferPixels && a.logicalPixels == b.logicalPixels;
}

// Euclid's method: 180 and 120 become 120 and 60, then 60 and 0, so the result is 60. BlinkGridOf
// passes only positive numbers, so its division by the result is never by zero.
int GreatestCommonDivisor(int a, int b)
{
    while (b != 0) {
        const int rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

// The box the over surface covers for a changed box: the box widened to
// multiples of the grid's canvas pixels (so the over surface has a place in
// whole logical pixels), inside the canvas and small enough; empty when
// there is none.
DrawRegion Cover(DrawRegion box, const PixelCanvas &canvas, BlinkGrid grid)
{
    const DrawRegion none{0, 0, 0, 0};
    const int step = grid.bufferPixels;
    if (IsEmpty(box) || canvas.pixels == nullptr || step < 1 || grid.logicalPixels < 1) return none;
    // With both canvas sides multiples of the step, rounding the right and bottom edges up below
    // cannot pass the canvas edge.
    if (canvas.width % step != 0 || canvas.height % step != 0) return none;
    if (box.x < 0 || box.y < 0 || box.x + box.width > canvas.width || box.y + box.height > canvas.height) return none;
    // Left and top round down, right and bottom round up: with step 3, a box from 7 to 12 gets a
    // cover from 6 to 12.
    const int left = box.x - box.x % step, top = box.y - box.y % step;
    const int right = (box.x + box.width + step - 1) / step * step;
    const int bottom = (box.y + box.height + step - 1) / step * step;
    // The cached pictures are copied at the cover's size, so the limit applies to the widened box.
    // The product is taken in long long so that it cannot overflow an int.
    if (static_cast<long long>(right - left) * (bottom - top) > BLINK_BOX_CAPACITY) return none;
    return DrawRegion{left, top, right - left, bottom - top};
}

const uint32_t *Row(const PixelCanvas &canvas, DrawRegion box, int row)
{
    return canvas.pixels + static_cast<ptrdiff_t>(box.y + row) * canvas.stride + box.x;
}

size_t RowBytes(DrawRegion box)
{
    return static_cast<size_t>(box.width) * sizeof(uint32_t);
}

// The picture is packed, its rows box.width apart, while canvas rows are a stride apart, hence one
// comparison per row.
bool BoxEquals(const PixelCanvas &canvas, DrawRegion box, const uint32_t *picture)
{
    for (int row = 0; row < box.height; ++row) {
        if (std::memcmp(Row(canvas, box, row), picture + static_cast<ptrdiff_t>(row) * box.width, RowBytes(box)) != 0) {
            return false;
        }
    }
    return true;
}

void CopyBox(const PixelCanvas &canvas, DrawRegion box, uint32_t *picture)
{
    for (int row = 0; row < box.height; ++row) {
        std::memcpy(picture + static_cast<ptrdiff_t>(row) * box.width, Row(canvas, box, row), RowBytes(box));
    }
}

bool SameGround(const BlinkCache &cache, int width, int height, BlinkGrid grid)
{
    return cache.canvasWidth == width && cache.canvasHeight == height && SameGrid(cache.grid, grid);
}

// A frame shown without a buffer: the window's buffer and what the
// compositor has of it now differ in the box.
BlinkDecision Restacked(BlinkCache *cache, BlinkShow show)
{
    // A count above zero tells the next Attached that the cover has to be reported along with its
    // frame.
    ++cache->restacks;
    return BlinkDecision{show, DrawRegion{0, 0, 0, 0}, cache->cover};
}

BlinkDecision Attached(BlinkCache *cache, const BlinkFrame &frame)
{
    // Taken before the cache is overwritten, since it needs the old cover and the old count.
    const BlinkDecision decision{BLINK_SHOW_ATTACH, cache->restacks > 0 ? cache->cover : DrawRegion{0, 0, 0, 0},
                                 DrawRegion{0, 0, 0, 0}};
    // The over surface keeps its picture; it still fits a frame of the same box.
    const bool keepOver = cache->overKnown && SameBox(frame.box, cache->box) &&
                          SameGround(*cache, frame.canvas.width, frame.canvas.height, frame.grid);
    const DrawRegion cover = Cover(frame.box, frame.canvas, frame.grid);
    if (IsEmpty(cover)) {
        // Without a cover nothing may be restacked; the cleared windowKnown sends the next frame
        // through Attached too.
        ResetBlinkCache(cache);
        return decision;
    }
    cache->box = frame.box;
    cache->cover = cover;
    cache->canvasWidth = frame.canvas.width;
    cache->canvasHeight = frame.canvas.height;
    cache->grid = frame.grid;
    cache->windowKnown = true;
    cache->overKnown = keepOver;
    cache->overRaised = false;
    cache->restacks = 0;
    // The attached frame becomes the picture that later frames of this box are compared with.
    CopyBox(frame.canvas, cover, cache->windowPixels);
    return decision;
}

}  // namespace

BlinkGrid BlinkGridOf(int numerator, int denominator)
{
    // The zero grid is refused by Cover, so a bad scale leads to plain attached frames.
    if (numerator < 1 || denominator < 1) return BlinkGrid{0, 0};
    const int common = GreatestCommonDivisor(numerator, denominator);
    return BlinkGrid{numerator / common, denominator / common};
}

// The pixel arrays keep their old contents; the cleared flags are what stops them from being read.
void ResetBlinkCache(BlinkCache *cache)
{
    cache->box = DrawRegion{0, 0, 0, 0};
    cache->cover = DrawRegion{0, 0, 0, 0};
    cache->canvasWidth = 0;
    cache->canvasHeight = 0;
    cache->grid = BlinkGrid{0, 0};
    cache->windowKnown = false;
    cache->overKnown = false;
    cache->overRaised = false;
    cache->restacks = 0;
}

// Both pictures must be cached for exactly this box, canvas size and grid. A frame showing a third
// picture still ends up attached.
bool BlinkBoxOnly(const BlinkCache &cache, DrawRegion region, int canvasWidth, int canvasHeight, BlinkGrid grid)
{
    return cache.windowKnown && cache.overKnown && !IsEmpty(cache.box) && SameBox(region, cache.box) &&
           SameGround(cache, canvasWidth, canvasHeight, grid);
}

// For a box alternating between pictures A and B: A is attached, B makes the over surface, the
// next A lowers it and the next B raises it. A repeat of what is showing needs nothing.
BlinkDecision DecideBlinkFrame(BlinkCache *cache, const BlinkFrame &frame)
{
    const bool inBox = frame.restackable && cache->windowKnown && SameBox(frame.box, cache->box) &&
                       SameGround(*cache, frame.canvas.width, frame.canvas.height, frame.grid) &&
                       frame.canvas.pixels != nullptr;
    if (!inBox) return Attached(cache, frame);
    // The whole cover is compared, so a change in the margin around the box counts as well.
    if (BoxEquals(frame.canvas, cache->cover, cache->windowPixels)) {
        const BlinkShow show = cache->overRaised ? BLINK_SHOW_LOWER : BLINK_SHOW_NOTHING;
        cache->overRaised = false;
        return Restacked(cache, show);
    }
    if (cache->overKnown && BoxEquals(frame.canvas, cache->cover, cache->overPixels)) {
        const BlinkShow show = cache->overRaised ? BLINK_SHOW_NOTHING : BLINK_SHOW_RAISE;
        cache->overRaised = true;
        return Restacked(cache, show);
    }
    // A third picture replaces the window's one through an attach, while the over picture is kept
    // for the same box.
    if (cache->overKnown) return Attached(cache, frame);
    CopyBox(frame.canvas, cache->cover, cache->overPixels);
    cache->overKnown = true;
    cache->overRaised = true;
    return Restacked(cache, BLINK_SHOW_MAKE_OVER);
}

// The window picture stays, so the next differing frame of the box goes through
// BLINK_SHOW_MAKE_OVER again.
void ForgetBlinkOver(BlinkCache *cache)
{
    cache->overKnown = false;
    cache->overRaised = false;
}

// Brings a canvas up to what is showing in the cover. The cover's coordinates are used unchecked,
// so the canvas must have the size they were made for.
void CopyShownBlinkPicture(const BlinkCache &cache, PixelCanvas canvas)
{
    const DrawRegion cover = cache.cover;
    if (IsEmpty(cover) || canvas.pixels == nullptr || !cache.windowKnown) return;
    const uint32_t *picture = cache.overRaised ? cache.overPixels : cache.windowPixels;
    for (int row = 0; row < cover.height; ++row) {
        std::memcpy(canvas.pixels + static_cast<ptrdiff_t>(cover.y + row) * canvas.stride + cover.x,
                    picture + static_cast<ptrdiff_t>(row) * cover.width, RowBytes(cover));
    }
}

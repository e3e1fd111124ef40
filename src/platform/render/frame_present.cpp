/*
 * The one way a frame reaches a backend's pixels.
 */
#include "frame_present.h"

#include "core.h"
#include "soft_renderer.h"

#include <algorithm>
#include <cstdio>

namespace {

void TellRefusedSize(int width, int height)
{
    char text[128];
    std::snprintf(text, sizeof text, "not enough memory for a window of %d x %d pixels", width, height);
    CoreWindowProblem(text);
}

// The region cut to the canvas.
DrawRegion CutToCanvas(DrawRegion region, const PixelCanvas &canvas)
{
    // Negative origins move to 0 and far edges stop at the canvas: x -5 with width 20 on a canvas
    // 10 wide gives left 0, right 10. The sums are made in long long because x + width can
    // overflow an int.
    const int left = std::max(region.x, 0);
    const int top = std::max(region.y, 0);
    const int right = static_cast<int>(std::min<long long>(static_cast<long long>(region.x) + region.width, canvas.width));
    const int bottom =
        static_cast<int>(std::min<long long>(static_cast<long long>(region.y) + region.height, canvas.height));
    if (left >= right || top >= bottom) return DrawRegion{0, 0, 0, 0};
    return DrawRegion{left, top, right - left, bottom - top};
}

}  // namespace

void StartFramePresenter(FramePresenter *presenter, CanvasStorage storage)
{
    *presenter = FramePresenter{};
    presenter->storage = storage;
}

bool SizeFramePresenter(FramePresenter *presenter, int width, int height)
{
    if (!presenter->storage.resize(presenter->storage.owner, width, height)) {
        TellRefusedSize(width, height);
        return false;
    }
    // Set only after the resize succeeds, so a refused start size leaves DrawFrameForPresent to
    // try again.
    presenter->sized = true;
    presenter->fresh = true;
    return true;
}

FrameDrawn DrawFrameForPresent(FramePresenter *presenter, const DrawList &frame, DrawRegion region, bool whole)
{
    FrameDrawn result{};
    const CanvasStorage &storage = presenter->storage;
    PixelCanvas canvas = storage.pixels(storage.owner);
    if (!presenter->sized || canvas.width != frame.viewWidth || canvas.height != frame.viewHeight) {
        if (storage.resize(storage.owner, frame.viewWidth, frame.viewHeight)) {
            presenter->sized = true;
            presenter->refused = false;
            result.resized = true;
            // Fetched again because the copy taken above still describes the storage before the
            // resize.
            canvas = storage.pixels(storage.owner);
        } else {
            // True only on the first refusal in a row: three frames that do not fit give true,
            // false, false, and one message.
            result.newlyRefused = !presenter->refused;
            presenter->refused = true;
            if (result.newlyRefused) TellRefusedSize(frame.viewWidth, frame.viewHeight);
        }
    } else {
        // Back at the size the storage has: a later size that does not fit is told again.
        presenter->refused = false;
    }
    if (canvas.pixels == nullptr) return result;
    // A canvas sized ahead by SizeFramePresenter may already match the first frame, so no resize
    // happens here; fresh still makes that frame count as resized and be drawn whole.
    result.resized = result.resized || presenter->fresh;
    presenter->fresh = false;
    if (whole || result.resized) region = DrawRegion{0, 0, frame.viewWidth, frame.viewHeight};
    // After a refusal the canvas may be smaller than the view: 800 x 600 on a 500 x 400 canvas
    // leaves a 500 x 400 box.
    result.box = CutToCanvas(region, canvas);
    if (result.box.width <= 0 || result.box.height <= 0) return result;
    RasterizeDrawList(frame, CoreGlyphAtlas(), canvas, result.box);
    result.drawn = true;
    return result;
}

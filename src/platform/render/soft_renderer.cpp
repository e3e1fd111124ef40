/*
 * Rasterizing a draw list on the CPU: clears and axis-aligned quads, each cut
 * to its clip and the region, rows filled directly and blended only where the
 * colour is translucent.
 */
#include "soft_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr uint8_t INK_THRESHOLD = 128;  // a texel of 0.5 or more is ink

// A large region is drawn band by band, every op over one band before the
// next, so that a pixel painted over (the background under a button) is
// painted over in the cache and reaches memory once.
constexpr int BAND_BYTES = 512 * 1024;
constexpr int BAND_MIN_ROWS = 8;

int BandRows(int width)
{
    return std::max(BAND_MIN_ROWS, BAND_BYTES / (4 * std::max(width, 1)));
}

// Canvas pixels [left, right) x [top, bottom).
struct PixelBox {
    int left, top, right, bottom;
};

bool IsEmpty(PixelBox box)
{
    return box.right <= box.left || box.bottom <= box.top;
}

int ClampToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

PixelBox Intersect(PixelBox a, PixelBox b)
{
    return PixelBox{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom)};
}

PixelBox RegionInCanvas(DrawRegion region, PixelCanvas canvas)
{
    const PixelBox wanted{region.x, region.y, ClampToInt(static_cast<long long>(region.x) + region.width),
                          ClampToInt(static_cast<long long>(region.y) + region.height)};
    return Intersect(wanted, PixelBox{0, 0, canvas.width, canvas.height});
}

// What an op's clip lets through of the box being rendered.
PixelBox ClipBox(const DrawClip &clip, PixelBox bounds)
{
    if (!clip.active) return bounds;
    if (clip.width <= 0 || clip.height <= 0) return PixelBox{0, 0, 0, 0};
    const PixelBox box{clip.x, clip.y, ClampToInt(static_cast<long long>(clip.x) + clip.width),
                       ClampToInt(static_cast<long long>(clip.y) + clip.height)};
    return Intersect(box, bounds);
}

uint32_t PackPixel(uint32_t r, uint32_t g, uint32_t b)
{
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// x * y / 255 for 8-bit x and y, rounded to the nearest.
uint32_t MultiplyNormalized(uint32_t x, uint32_t y)
{
    const uint32_t product = x * y;
    return (product + (product >> 8) + 0x80) >> 8;
}

// A translucent colour's blend, channel by channel, for every canvas value.
struct BlendTable {
    bool built;
    uint8_t color[4];
    uint8_t red[256], green[256], blue[256];
};

void BuildChannel(uint8_t *table, uint32_t source, uint32_t alpha)
{
    const uint32_t over = MultiplyNormalized(source, alpha);
    for (uint32_t under = 0; under < 256; ++under) {
        table[under] = static_cast<uint8_t>(std::min<uint32_t>(255, over + MultiplyNormalized(under, 255 - alpha)));
    }
}

const BlendTable &BlendFor(BlendTable *table, const uint8_t color[4])
{
    if (table->built && std::equal(color, color + 4, table->color)) return *table;
    std::copy(color, color + 4, table->color);
    BuildChannel(table->red, color[0], color[3]);
    BuildChannel(table->green, color[1], color[3]);
    BuildChannel(table->blue, color[2], color[3]);
    table->built = true;
    return *table;
}

uint32_t Blend(const BlendTable &table, uint32_t under)
{
    return PackPixel(table.red[(under >> 16) & 0xFF], table.green[(under >> 8) & 0xFF], table.blue[under & 0xFF]);
}

uint32_t *Row(PixelCanvas canvas, int y)
{
    return canvas.pixels + static_cast<long long>(y) * canvas.stride;
}

// The first pixel, within [low, high], whose centre lies at or past the
// edge: a quad from edge a to edge b covers the pixels [First(a), First(b)).
int FirstCentreFrom(double edge, int low, int high)
{
    const double first = std::ceil(edge - 0.5);
    if (!(first > static_cast<double>(low))) return low;  // NaN too
    if (first > static_cast<double>(high)) return high;
    return static_cast<int>(first);
}

// GLSL's clamp to the box (the lower bound first, then the upper one), and
// then to the atlas, whose edges a box never crosses in a well-formed list.
int ClampTexel(double texel, int low, int high, int size)
{
    int at = std::isfinite(texel) ? static_cast<int>(std::clamp(std::floor(texel), -32768.0, 32767.0)) : 0;
    at = std::min(std::max(at, low), high);
    return std::clamp(at, 0, size - 1);
}

// The texel under a pixel centre, along one axis of the quad.
int TexelAt(double centre, double edge0, double edge1, double texel0, double texel1, int low, int high, int size)
{
    return ClampTexel(texel0 + (centre - edge0) * (texel1 - texel0) / (edge1 - edge0), low, high, size);
}

void FillBox(PixelCanvas canvas, PixelBox box, uint32_t pixel)
{
    for (int y = box.top; y < box.bottom; ++y) std::fill(Row(canvas, y) + box.left, Row(canvas, y) + box.right, pixel);
}

void BlendBox(PixelCanvas canvas, PixelBox box, const BlendTable &table)
{
    for (int y = box.top; y < box.bottom; ++y) {
        uint32_t *row = Row(canvas, y);
        for (int x = box.left; x < box.right; ++x) row[x] = Blend(table, row[x]);
    }
}

struct Scratch {
    std::vector<int> texelColumns;  // per canvas column of the quad being drawn
    BlendTable blend;
};

// The pixels of the box whose texel has ink, in one colour.
void DrawTextured(PixelCanvas canvas, PixelBox box, const DrawQuad &quad, const GlyphAtlas &atlas,
                  const BlendTable *blend, uint32_t pixel, Scratch *scratch)
{
    const int16_t *texelBox = quad.box;
    int *columns = scratch->texelColumns.data();
    for (int x = box.left; x < box.right; ++x) {
        columns[x - box.left] =
            TexelAt(x + 0.5, quad.x0, quad.x1, quad.u0, quad.u1, texelBox[0], texelBox[2], GLYPH_ATLAS_WIDTH);
    }
    const int width = box.right - box.left;
    for (int y = box.top; y < box.bottom; ++y) {
        const int row = TexelAt(y + 0.5, quad.y0, quad.y1, quad.v0, quad.v1, texelBox[1], texelBox[3], GLYPH_ATLAS_HEIGHT);
        const uint8_t *texels = atlas.texels[row];
        uint32_t *out = Row(canvas, y) + box.left;
        for (int i = 0; i < width; ++i) {
            if (texels[columns[i]] < INK_THRESHOLD) continue;
            out[i] = blend != nullptr ? Blend(*blend, out[i]) : pixel;
        }
    }
}

void DrawOneQuad(PixelCanvas canvas, PixelBox clip, const DrawQuad &quad, const GlyphAtlas &atlas, Scratch *scratch)
{
    const uint8_t *color = quad.color;
    if (color[3] == 0) return;
    const PixelBox box{FirstCentreFrom(std::min(quad.x0, quad.x1), clip.left, clip.right),
                       FirstCentreFrom(std::min(quad.y0, quad.y1), clip.top, clip.bottom),
                       FirstCentreFrom(std::max(quad.x0, quad.x1), clip.left, clip.right),
                       FirstCentreFrom(std::max(quad.y0, quad.y1), clip.top, clip.bottom)};
    if (IsEmpty(box)) return;
    const BlendTable *blend = color[3] == 255 ? nullptr : &BlendFor(&scratch->blend, color);
    const uint32_t pixel = PackPixel(color[0], color[1], color[2]);
    const int16_t *texelBox = quad.box;
    if (texelBox[0] == texelBox[2] && texelBox[1] == texelBox[3]) {
        // One texel for the whole quad (a rectangle): all or nothing.
        const int u = std::clamp<int>(texelBox[0], 0, GLYPH_ATLAS_WIDTH - 1);
        const int v = std::clamp<int>(texelBox[1], 0, GLYPH_ATLAS_HEIGHT - 1);
        if (atlas.texels[v][u] < INK_THRESHOLD) return;
        if (blend != nullptr) {
            BlendBox(canvas, box, *blend);
        } else {
            FillBox(canvas, box, pixel);
        }
        return;
    }
    DrawTextured(canvas, box, quad, atlas, blend, pixel, scratch);
}

// Every op over one band of rows, in list order.
void RasterizeBand(const DrawList &list, const GlyphAtlas &atlas, PixelCanvas canvas, PixelBox band, Scratch *scratch)
{
    for (const DrawOp &op : list.ops) {
        const PixelBox clip = ClipBox(op.clip, band);
        if (IsEmpty(clip)) continue;
        if (op.kind == DRAW_OP_CLEAR) {
            FillBox(canvas, clip, PackPixel(op.color.r, op.color.g, op.color.b));
            continue;
        }
        const long long end = std::min(static_cast<long long>(op.firstQuad) + op.quadCount,
                                       static_cast<long long>(list.quads.size()));
        // A pixel's breadth of room either way: a quad passed over covers no pixel of the box.
        const float above = static_cast<float>(clip.top) - 1.0f, below = static_cast<float>(clip.bottom) + 1.0f;
        const float before = static_cast<float>(clip.left) - 1.0f, after = static_cast<float>(clip.right) + 1.0f;
        for (long long i = std::max(op.firstQuad, 0); i < end; ++i) {
            const DrawQuad &quad = list.quads[static_cast<size_t>(i)];
            if (std::max(quad.y0, quad.y1) < above || std::min(quad.y0, quad.y1) > below) continue;
            if (std::max(quad.x0, quad.x1) < before || std::min(quad.x0, quad.x1) > after) continue;
            DrawOneQuad(canvas, clip, quad, atlas, scratch);
        }
    }
}

}  // namespace

void RasterizeDrawList(const DrawList &list, const GlyphAtlas &atlas, PixelCanvas canvas, DrawRegion region)
{
    if (canvas.pixels == nullptr || canvas.width <= 0 || canvas.height <= 0) return;
    const PixelBox bounds = RegionInCanvas(region, canvas);
    if (IsEmpty(bounds)) return;
    Scratch scratch{};
    scratch.texelColumns.resize(static_cast<size_t>(bounds.right - bounds.left));
    const int rows = BandRows(bounds.right - bounds.left);
    for (int top = bounds.top; top < bounds.bottom; top += rows) {
        const PixelBox band{bounds.left, top, bounds.right, std::min(bounds.bottom, top + rows)};
        RasterizeBand(list, atlas, canvas, band, &scratch);
    }
}

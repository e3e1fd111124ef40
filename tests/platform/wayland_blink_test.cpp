/*
 * The blinking box without a compositor: frames go into the cache's
 * decisions as the backend hands them over, and a model compositor carries
 * the decisions out as the strictest one would: it takes an attached
 * buffer's pixels only where they are damaged (as a compositor updating its
 * texture by the damage does), the over surface's picture whole. After every
 * frame what it has of the window, the over surface where it is above, must
 * be the drawn frame exactly.
 * Also the buffers' catching up around a box they kept.
 */
#include "wayland_blink.h"
#include "wayland_shm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int WIDTH = 40;
constexpr int HEIGHT = 30;
constexpr DrawRegion CARET{12, 4, 2, 10};
constexpr DrawRegion RESULT{20, 20, 16, 6};
constexpr DrawRegion NOWHERE{0, 0, 0, 0};
constexpr BlinkGrid SCALE_1{1, 1};
constexpr BlinkGrid SCALE_2{2, 1};
constexpr BlinkGrid SCALE_1_5{3, 2};
constexpr BlinkGrid SCALE_1_25{5, 4};

bool Same(DrawRegion a, DrawRegion b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool Inside(DrawRegion box, int x, int y)
{
    return x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
}

// A picture painted into a box: a pattern of its own per number, so that
// two pictures differ in many pixels, and in one alone for number 99.
uint32_t PicturePixel(int picture, int x, int y)
{
    if (picture == 99) return x == CARET.x && y == CARET.y ? 0xFF000001u : 0xFF000000u;
    return 0xFF000000u | static_cast<uint32_t>(picture * 0x10101 + x * 7 + y * 131);
}

struct Canvas {
    int width = WIDTH, height = HEIGHT;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<size_t>(WIDTH * HEIGHT), 0xFF000000u);

    PixelCanvas View()
    {
        return PixelCanvas{pixels.data(), width, height, width};
    }
    void Paint(DrawRegion box, int picture)
    {
        for (int y = box.y; y < box.y + box.height; ++y) {
            for (int x = box.x; x < box.x + box.width; ++x) pixels[static_cast<size_t>(y * width + x)] = PicturePixel(picture, x, y);
        }
    }
};

// What the compositor has of the window, damage by damage.
struct ModelCompositor {
    std::vector<uint32_t> window;  // the window surface's pixels as taken from its buffers
    DrawRegion overBox = NOWHERE;
    std::vector<uint32_t> over;    // the over surface's picture, row by row
    bool raised = false;
    int width = 0;

    uint32_t Composite(int x, int y) const
    {
        if (raised && Inside(overBox, x, y)) {
            return over[static_cast<size_t>((y - overBox.y) * overBox.width + (x - overBox.x))];
        }
        return window[static_cast<size_t>(y * width + x)];
    }
    void Take(const Canvas &canvas, DrawRegion box)
    {
        for (int y = box.y; y < box.y + box.height; ++y) {
            for (int x = box.x; x < box.x + box.width; ++x) {
                window[static_cast<size_t>(y * width + x)] = canvas.pixels[static_cast<size_t>(y * width + x)];
            }
        }
    }
    // A canvas of a new size comes whole, the over surface below it.
    void Start(const Canvas &canvas)
    {
        width = canvas.width;
        window = canvas.pixels;
        raised = false;
    }
    void Carry(const BlinkDecision &decision, DrawRegion box, const Canvas &canvas)
    {
        switch (decision.show) {
        case BLINK_SHOW_ATTACH:
            Take(canvas, box);
            Take(canvas, decision.alsoDamage);
            raised = false;
            break;
        case BLINK_SHOW_MAKE_OVER:
            overBox = decision.cover;
            over.clear();
            for (int y = overBox.y; y < overBox.y + overBox.height; ++y) {
                for (int x = overBox.x; x < overBox.x + overBox.width; ++x) {
                    over.push_back(canvas.pixels[static_cast<size_t>(y * canvas.width + x)]);
                }
            }
            raised = true;
            break;
        case BLINK_SHOW_RAISE:
            raised = true;
            break;
        case BLINK_SHOW_LOWER:
            raised = false;
            break;
        case BLINK_SHOW_NOTHING:
            break;
        }
    }
    bool Shows(const Canvas &canvas) const
    {
        for (int y = 0; y < canvas.height; ++y) {
            for (int x = 0; x < canvas.width; ++x) {
                if (Composite(x, y) != canvas.pixels[static_cast<size_t>(y * canvas.width + x)]) return false;
            }
        }
        return true;
    }
};

const char *Name(BlinkShow show)
{
    switch (show) {
    case BLINK_SHOW_ATTACH: return "attach";
    case BLINK_SHOW_MAKE_OVER: return "make over";
    case BLINK_SHOW_RAISE: return "raise";
    case BLINK_SHOW_LOWER: return "lower";
    case BLINK_SHOW_NOTHING: return "nothing";
    }
    return "?";
}

class BlinkTest : public testing::Test {
protected:
    void SetUp() override
    {
        cache = new BlinkCache;
        ResetBlinkCache(cache);
        model.Start(canvas);
    }
    void TearDown() override
    {
        delete cache;
    }

    // A frame painting the picture into the box; the model carries it out.
    BlinkShow Frame(DrawRegion box, int picture, bool restackable = true, BlinkGrid grid = SCALE_1)
    {
        canvas.Paint(box, picture);
        const BlinkDecision decision = DecideBlinkFrame(cache, BlinkFrame{box, canvas.View(), grid, restackable});
        if (decision.show == BLINK_SHOW_ATTACH) lastAlsoDamage = decision.alsoDamage;
        model.Carry(decision, box, canvas);
        return decision.show;
    }
    std::vector<BlinkShow> Frames(DrawRegion box, const std::vector<int> &pictures)
    {
        std::vector<BlinkShow> shows;
        for (int picture : pictures) {
            shows.push_back(Frame(box, picture));
            EXPECT_TRUE(model.Shows(canvas)) << "after picture " << picture << " (" << Name(shows.back()) << ")";
        }
        return shows;
    }
    // The box alternates between two pictures at this grid, the model
    // showing every frame; the shows they took, and the over surface made.
    std::vector<BlinkShow> BlinkAt(DrawRegion box, BlinkGrid grid, BlinkDecision *made)
    {
        std::vector<BlinkShow> shows;
        for (int picture : {1, 2, 1, 2}) {
            canvas.Paint(box, picture);
            const BlinkDecision decision = DecideBlinkFrame(cache, BlinkFrame{box, canvas.View(), grid, true});
            if (decision.show == BLINK_SHOW_MAKE_OVER) *made = decision;
            model.Carry(decision, box, canvas);
            shows.push_back(decision.show);
            EXPECT_TRUE(model.Shows(canvas));
        }
        return shows;
    }
    // The caret blinks: its box alternates between two pictures, the first
    // attached, the second made the over surface's, the rest restacked.
    void Blink()
    {
        const std::vector<BlinkShow> shows = Frames(CARET, {1, 2, 1, 2});
        ASSERT_EQ(shows, (std::vector<BlinkShow>{BLINK_SHOW_ATTACH, BLINK_SHOW_MAKE_OVER, BLINK_SHOW_LOWER,
                                                 BLINK_SHOW_RAISE}));
    }

    Canvas canvas;
    BlinkCache *cache = nullptr;  // large: on the heap
    ModelCompositor model;
    DrawRegion lastAlsoDamage = NOWHERE;
};

TEST_F(BlinkTest, TwoAlternatingPicturesShowByRestackingOnly)
{
    Blink();
    EXPECT_EQ(Frames(CARET, {1, 2, 1, 2, 1}), (std::vector<BlinkShow>{BLINK_SHOW_LOWER, BLINK_SHOW_RAISE,
                                                                      BLINK_SHOW_LOWER, BLINK_SHOW_RAISE,
                                                                      BLINK_SHOW_LOWER}));
    EXPECT_TRUE(BlinkBoxOnly(*cache, CARET, WIDTH, HEIGHT, SCALE_1));
}

TEST_F(BlinkTest, APictureAlreadyShownNeedsNothing)
{
    Blink();
    // Picture 2 is up (the over surface), then picture 1 twice.
    EXPECT_EQ(Frames(CARET, {2, 1, 1}),
              (std::vector<BlinkShow>{BLINK_SHOW_NOTHING, BLINK_SHOW_LOWER, BLINK_SHOW_NOTHING}));
}

// Pixels that differ from both pictures, even in one pixel, are attached;
// the over surface keeps its picture for the box.
TEST_F(BlinkTest, AThirdPictureInTheBoxIsAttached)
{
    Blink();
    EXPECT_EQ(Frame(CARET, 99), BLINK_SHOW_ATTACH);
    EXPECT_TRUE(Same(lastAlsoDamage, CARET));
    EXPECT_TRUE(model.Shows(canvas));
    EXPECT_EQ(Frames(CARET, {2, 99, 1, 2}), (std::vector<BlinkShow>{BLINK_SHOW_RAISE, BLINK_SHOW_LOWER,
                                                                    BLINK_SHOW_ATTACH, BLINK_SHOW_RAISE}));
}

// Typing after blinks: another box changes, and the caret's box is damaged
// with it since the window's buffer there is no longer what the compositor
// had; the cache starts again from the new frame.
TEST_F(BlinkTest, OtherDamageDropsTheCacheAndDamagesTheBox)
{
    Blink();
    EXPECT_EQ(Frame(RESULT, 5), BLINK_SHOW_ATTACH);
    EXPECT_TRUE(Same(lastAlsoDamage, CARET));
    EXPECT_TRUE(model.Shows(canvas));
    EXPECT_FALSE(BlinkBoxOnly(*cache, CARET, WIDTH, HEIGHT, SCALE_1));
    // Back in the caret's box with a picture the over surface had: it must be
    // attached, not raised, and the blink is learnt again.
    EXPECT_EQ(Frames(CARET, {1, 2, 1}), (std::vector<BlinkShow>{BLINK_SHOW_ATTACH, BLINK_SHOW_MAKE_OVER,
                                                                 BLINK_SHOW_LOWER}));
}

// What was cached no longer holds: the first frame in the box is attached,
// whatever its pixels, and the blink is learnt again where it can be.
struct GroundCase {
    const char *name;
    int width;  // of the frames after the blink was learnt
    BlinkGrid grid;
    bool restackable;
    std::vector<BlinkShow> shows;  // of pictures 1, 2, 1 in the caret's box
};

void PrintTo(const GroundCase &ground, std::ostream *out)
{
    *out << ground.name;
}

class BlinkGroundTest : public BlinkTest, public testing::WithParamInterface<GroundCase> {};

TEST_P(BlinkGroundTest, TheFirstFrameInTheBoxIsAttached)
{
    const GroundCase &ground = GetParam();
    Blink();
    if (ground.width != WIDTH) {
        Canvas resized;
        resized.width = ground.width;
        resized.pixels.assign(static_cast<size_t>(ground.width * HEIGHT), 0xFF000000u);
        resized.Paint(CARET, 2);
        canvas = resized;
        const DrawRegion whole{0, 0, canvas.width, canvas.height};
        EXPECT_EQ(DecideBlinkFrame(cache, BlinkFrame{whole, canvas.View(), ground.grid, true}).show,
                  BLINK_SHOW_ATTACH);
        model.Start(canvas);
    }
    // Not ready to restack, the box may still be drawn alone: the backend
    // catches the buffer up around it when the frame is attached.
    if (ground.restackable) {
        EXPECT_FALSE(BlinkBoxOnly(*cache, CARET, ground.width, HEIGHT, ground.grid));
    }
    std::vector<BlinkShow> shows;
    for (int picture : {1, 2, 1}) {
        shows.push_back(Frame(CARET, picture, ground.restackable, ground.grid));
        EXPECT_TRUE(model.Shows(canvas)) << "picture " << picture;
    }
    EXPECT_EQ(shows, ground.shows);
}

INSTANTIATE_TEST_SUITE_P(
    Grounds, BlinkGroundTest,
    testing::Values(GroundCase{"CommitWaiting", WIDTH, SCALE_1, false,
                               {BLINK_SHOW_ATTACH, BLINK_SHOW_ATTACH, BLINK_SHOW_ATTACH}},
                    GroundCase{"Resized", WIDTH + 4, SCALE_1, true,
                               {BLINK_SHOW_ATTACH, BLINK_SHOW_MAKE_OVER, BLINK_SHOW_LOWER}},
                    GroundCase{"Rescaled", WIDTH, SCALE_2, true,
                               {BLINK_SHOW_ATTACH, BLINK_SHOW_MAKE_OVER, BLINK_SHOW_LOWER}},
                    GroundCase{"RescaledToAFraction", WIDTH, SCALE_1_25, true,
                               {BLINK_SHOW_ATTACH, BLINK_SHOW_MAKE_OVER, BLINK_SHOW_LOWER}}),
    [](const testing::TestParamInfo<GroundCase> &each) { return std::string(each.param.name); });

// At scale 2 the over surface covers the box widened to whole logical
// pixels; boxes beyond the capacity, or on a canvas not of whole logical
// pixels, are always attached.
TEST_F(BlinkTest, TheOverSurfaceCoversWholeLogicalPixels)
{
    const DrawRegion odd{13, 5, 3, 9};
    BlinkDecision made{};
    const std::vector<BlinkShow> shows = BlinkAt(odd, SCALE_2, &made);
    EXPECT_EQ(shows, (std::vector<BlinkShow>{BLINK_SHOW_ATTACH, BLINK_SHOW_MAKE_OVER, BLINK_SHOW_LOWER,
                                              BLINK_SHOW_RAISE}));
    EXPECT_TRUE(Same(made.cover, DrawRegion{12, 4, 4, 10}));

    Canvas unaligned;
    unaligned.width = WIDTH - 1;
    unaligned.pixels.assign(static_cast<size_t>((WIDTH - 1) * HEIGHT), 0xFF000000u);
    canvas = unaligned;
    model.Start(canvas);
    for (int picture : {1, 2, 1}) EXPECT_EQ(Frame(CARET, picture, true, SCALE_2), BLINK_SHOW_ATTACH);

    Canvas large;
    large.width = 200;
    large.height = 100;
    large.pixels.assign(200 * 100, 0xFF000000u);
    canvas = large;
    model.Start(canvas);
    const DrawRegion big{0, 0, 200, 90};  // 18000 pixels
    ASSERT_GT(big.width * big.height, BLINK_BOX_CAPACITY);
    for (int picture : {1, 2, 1, 2}) {
        EXPECT_EQ(Frame(big, picture), BLINK_SHOW_ATTACH);
        EXPECT_TRUE(model.Shows(canvas));
    }
}

// The over surface could not be made: the backend forgets it and the
// frame is attached; the next frame learns it again.
TEST_F(BlinkTest, AnOverSurfaceThatCouldNotBeMadeIsForgotten)
{
    EXPECT_EQ(Frame(CARET, 1), BLINK_SHOW_ATTACH);
    canvas.Paint(CARET, 2);
    EXPECT_EQ(DecideBlinkFrame(cache, BlinkFrame{CARET, canvas.View(), SCALE_1, true}).show, BLINK_SHOW_MAKE_OVER);
    ForgetBlinkOver(cache);
    const BlinkDecision again = DecideBlinkFrame(cache, BlinkFrame{CARET, canvas.View(), SCALE_1, false});
    EXPECT_EQ(again.show, BLINK_SHOW_ATTACH);
    model.Carry(again, CARET, canvas);
    EXPECT_TRUE(model.Shows(canvas));
    EXPECT_EQ(Frames(CARET, {1, 2}), (std::vector<BlinkShow>{BLINK_SHOW_MAKE_OVER, BLINK_SHOW_LOWER}));
}

// The buffer given back keeps only the box: the picture shown there is what
// the cache writes into it.
TEST_F(BlinkTest, ThePictureShownIsWrittenBackIntoTheBox)
{
    Blink();
    for (int raised : {1, 0}) {
        if (raised == 0) Frame(CARET, 1);
        Canvas blank;
        CopyShownBlinkPicture(*cache, blank.View());
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                const uint32_t wanted = Inside(CARET, x, y) ? canvas.pixels[static_cast<size_t>(y * WIDTH + x)] : 0xFF000000u;
                ASSERT_EQ(blank.pixels[static_cast<size_t>(y * WIDTH + x)], wanted) << x << "," << y;
            }
        }
    }
}

// Random frames: the caret blinking, a third picture now and then, other
// boxes changing, the window sometimes not ready; at whole and fractional
// scales, on a canvas of whole steps of the grid.
TEST_F(BlinkTest, TheCompositorHasTheDrawnFrameOverRandomFrames)
{
    std::mt19937 random(22);
    // At scales 2, 1.5 and 1.25 the odd box's cover takes in pixels of the boxes beside it.
    const DrawRegion boxes[] = {CARET, CARET, DrawRegion{13, 5, 3, 9}, RESULT, DrawRegion{11, 4, 2, 3}};
    for (BlinkGrid grid : {SCALE_1, SCALE_2, SCALE_1_5, SCALE_1_25}) {
        const int width = (WIDTH + grid.bufferPixels - 1) / grid.bufferPixels * grid.bufferPixels;
        ASSERT_EQ(HEIGHT % grid.bufferPixels, 0);
        canvas = Canvas{};
        canvas.width = width;
        canvas.pixels.assign(static_cast<size_t>(width * HEIGHT), 0xFF000000u);
        ResetBlinkCache(cache);
        model.Start(canvas);
        int restacked = 0;
        for (int frame = 0; frame < 4000; ++frame) {
            const DrawRegion box = boxes[random() % 5];
            const int picture =
                random() % 10 == 0 ? static_cast<int>(random() % 4) + 3 : static_cast<int>(random() % 2) + 1;
            const BlinkShow show = Frame(box, picture, random() % 8 != 0, grid);
            restacked += show != BLINK_SHOW_ATTACH ? 1 : 0;
            ASSERT_TRUE(model.Shows(canvas)) << "grid " << grid.bufferPixels << "/" << grid.logicalPixels << ", frame "
                                             << frame << " (" << Name(show) << ")";
        }
        EXPECT_GT(restacked, 300) << "grid " << grid.bufferPixels << "/" << grid.logicalPixels;  // it restacks at all
    }
}

// At a fractional scale the cover's edges fall on whole logical pixels:
// multiples of the grid's canvas pixels (3 at 1.5, 5 at 1.25); a canvas not
// of whole steps, or the same step with other logical pixels, attaches.
struct FractionalCoverCase {
    const char *name;
    BlinkGrid grid;
    int width;             // of the canvas, a multiple of the step
    DrawRegion cover;      // of the box {13, 5, 3, 9}
};

void PrintTo(const FractionalCoverCase &c, std::ostream *out)
{
    *out << c.name;
}

class BlinkFractionalTest : public BlinkTest, public testing::WithParamInterface<FractionalCoverCase> {};

TEST_P(BlinkFractionalTest, TheCoverFallsOnWholeLogicalPixels)
{
    const FractionalCoverCase &c = GetParam();
    const DrawRegion odd{13, 5, 3, 9};
    canvas.width = c.width;
    canvas.pixels.assign(static_cast<size_t>(c.width * HEIGHT), 0xFF000000u);
    model.Start(canvas);
    BlinkDecision made{};
    const std::vector<BlinkShow> shows = BlinkAt(odd, c.grid, &made);
    EXPECT_EQ(shows, (std::vector<BlinkShow>{BLINK_SHOW_ATTACH, BLINK_SHOW_MAKE_OVER, BLINK_SHOW_LOWER,
                                              BLINK_SHOW_RAISE}));
    EXPECT_TRUE(Same(made.cover, c.cover)) << made.cover.x << "," << made.cover.y << " " << made.cover.width << "x"
                                           << made.cover.height;
    EXPECT_TRUE(BlinkBoxOnly(*cache, odd, c.width, HEIGHT, c.grid));
    // As many canvas pixels a step but other logical pixels: nothing cached holds.
    const BlinkGrid other{c.grid.bufferPixels, c.grid.logicalPixels - 1};
    EXPECT_FALSE(BlinkBoxOnly(*cache, odd, c.width, HEIGHT, other));
    EXPECT_EQ(Frame(odd, 1, true, other), BLINK_SHOW_ATTACH);
    EXPECT_TRUE(model.Shows(canvas));

    // One canvas pixel short of a whole step: always attached.
    Canvas unaligned;
    unaligned.width = c.width - 1;
    unaligned.pixels.assign(static_cast<size_t>((c.width - 1) * HEIGHT), 0xFF000000u);
    canvas = unaligned;
    model.Start(canvas);
    for (int picture : {1, 2, 1}) {
        EXPECT_EQ(Frame(odd, picture, true, c.grid), BLINK_SHOW_ATTACH);
        EXPECT_TRUE(model.Shows(canvas));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scales, BlinkFractionalTest,
    testing::Values(FractionalCoverCase{"OneAndAHalf", SCALE_1_5, 42, DrawRegion{12, 3, 6, 12}},
                    FractionalCoverCase{"OneAndAQuarter", SCALE_1_25, 40, DrawRegion{10, 5, 10, 10}}),
    [](const testing::TestParamInfo<FractionalCoverCase> &each) { return std::string(each.param.name); });

TEST(BlinkGridTest, AScaleIn120thsIsItsFractionInLowestTerms)
{
    struct Case {
        int numerator;
        BlinkGrid grid;
    };
    for (const Case &c : {Case{120, {1, 1}}, Case{240, {2, 1}}, Case{180, {3, 2}}, Case{150, {5, 4}},
                          Case{140, {7, 6}}, Case{121, {121, 120}}, Case{0, {0, 0}}, Case{-120, {0, 0}}}) {
        const BlinkGrid grid = BlinkGridOf(c.numerator, 120);
        EXPECT_EQ(grid.bufferPixels, c.grid.bufferPixels) << c.numerator;
        EXPECT_EQ(grid.logicalPixels, c.grid.logicalPixels) << c.numerator;
    }
}

//----------------------------------------------------------------------------------
// Catching a buffer up around the box it kept
//----------------------------------------------------------------------------------
struct KeptCase {
    const char *name;
    DrawRegion behind, kept;
};

void PrintTo(const KeptCase &kept, std::ostream *out)
{
    *out << kept.name;
}

class KeptTest : public testing::TestWithParam<KeptCase> {};

TEST_P(KeptTest, OnlyTheKeptBoxSurvivesTheCatchUp)
{
    const KeptCase &c = GetParam();
    std::vector<uint32_t> latestPixels(WIDTH * HEIGHT, 7), ownPixels(WIDTH * HEIGHT, 9);
    WaylandBuffer latest{nullptr, latestPixels.data(), latestPixels.size() * 4, WIDTH, HEIGHT, false, NOWHERE, NOWHERE};
    WaylandBuffer own{nullptr, ownPixels.data(), ownPixels.size() * 4, WIDTH, HEIGHT, false, c.behind, c.kept};
    CatchUpBuffer(&own, latest);
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const uint32_t wanted = Inside(c.behind, x, y) && !Inside(c.kept, x, y) ? 7 : 9;
            ASSERT_EQ(ownPixels[static_cast<size_t>(y * WIDTH + x)], wanted) << c.name << " at " << x << "," << y;
        }
    }
    EXPECT_TRUE(Same(own.behind, NOWHERE));
    EXPECT_TRUE(Same(own.kept, NOWHERE));
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, KeptTest,
    testing::Values(KeptCase{"Whole", {0, 0, WIDTH, HEIGHT}, {12, 4, 2, 10}},
                    KeptCase{"Nothing", {0, 0, WIDTH, HEIGHT}, NOWHERE},
                    KeptCase{"AtTheLeftEdge", {0, 0, WIDTH, HEIGHT}, {0, 3, 5, 4}},
                    KeptCase{"AtTheRightEdge", {0, 0, WIDTH, HEIGHT}, {WIDTH - 5, 3, 5, HEIGHT - 3}},
                    KeptCase{"PartlyOutsideBehind", {10, 10, 10, 10}, {5, 12, 8, 20}},
                    KeptCase{"CoveringBehind", {10, 10, 10, 10}, {0, 0, WIDTH, HEIGHT}},
                    KeptCase{"BesideBehind", {10, 10, 10, 10}, {25, 10, 5, 5}}),
    [](const testing::TestParamInfo<KeptCase> &each) { return std::string(each.param.name); });

// A box drawn into another buffer over the kept one: it is no longer the
// latest there and is caught up with the rest.
TEST(KeptBoxTest, DrawingElsewhereOverTheKeptBoxDropsIt)
{
    std::vector<uint32_t> latestPixels(WIDTH * HEIGHT, 7), ownPixels(WIDTH * HEIGHT, 9);
    WaylandBufferPool pool{};
    pool.slots[0] = WaylandBuffer{reinterpret_cast<wl_buffer *>(&pool), latestPixels.data(), latestPixels.size() * 4,
                                  WIDTH, HEIGHT, true, NOWHERE, NOWHERE};
    pool.slots[1] = WaylandBuffer{reinterpret_cast<wl_buffer *>(&pool), ownPixels.data(), ownPixels.size() * 4,
                                  WIDTH, HEIGHT, false, DrawRegion{0, 0, WIDTH, HEIGHT}, CARET};
    MarkDrawn(&pool, &pool.slots[0], DrawRegion{30, 20, 4, 4});
    EXPECT_TRUE(Same(pool.slots[1].kept, CARET));
    MarkDrawn(&pool, &pool.slots[0], DrawRegion{CARET.x + 1, CARET.y + 2, 1, 1});
    EXPECT_TRUE(Same(pool.slots[1].kept, NOWHERE));
    CatchUpBuffer(&pool.slots[1], pool.slots[0]);
    for (uint32_t pixel : ownPixels) ASSERT_EQ(pixel, 7u);
}

}  // namespace

/*
 * The core's window and time: opening and closing through the backend, the
 * window's size and minimum size, the close request and the clock.
 */
#include "core.h"
#include "core_state.h"

#include "default_font.h"

#include <cstdio>
#include <utility>

CoreState core = {};
void (*coreTraceHook)(const ApiCall &call) = nullptr;

void CoreSetTraceHook(void (*hook)(const ApiCall &call))
{
    coreTraceHook = hook;
}

void CoreReset()
{
    // The lists keep their capacity; everything else starts afresh.
    DrawList frame = std::move(core.frame);
    DrawList presented = std::move(core.presented);
    core = CoreState{};
    core.frame = std::move(frame);
    core.presented = std::move(presented);
    DrawListReset(&core.frame, 0, 0);
    DrawListReset(&core.presented, 0, 0);
}

const GlyphAtlas &CoreGlyphAtlas()
{
    static const GlyphAtlas atlas = [] {
        GlyphAtlas built;
        BuildGlyphAtlas(&built);
        return built;
    }();
    return atlas;
}

const DrawList &CorePresentedDrawList()
{
    return core.presented;
}

void CoreWindowSizeEvent(int width, int height)
{
    core.screenWidth = width;
    core.screenHeight = height;
    core.repaintNeeded = true;
    core.input.wake = true;
}

void CoreRepaintEvent()
{
    core.repaintNeeded = true;
    core.input.changed = true;
}

void CoreWindowProblem(const char *text)
{
    std::snprintf(core.problem, sizeof core.problem, "%s", text != nullptr ? text : "");
    core.problemToTell = true;
    // Told after the next frame: that frame starts now, not at a late deadline.
    core.input.wake = true;
}

void CoreWindowLostEvent()
{
    core.windowLost = true;
    core.input.wake = true;
}

bool IsWindowLost(void)
{
    return core.windowLost;
}

// The text stays until the next problem, so the caller may keep it that long.
const char *TakeWindowProblem(void)
{
    if (!core.problemToTell) return nullptr;
    core.problemToTell = false;
    return core.problem;
}

void SetConfigFlags(unsigned int flags)
{
    Trace(API_SET_CONFIG_FLAGS, static_cast<int>(flags));
    core.configFlags = flags;
}

// Input that came before the window (a close request, say) is kept for the
// first frame.
void InitWindow(int width, int height, const char *title)
{
    Trace(API_INIT_WINDOW, 0, 0, width, height, title);
    if (core.ready) return;
    core.screenWidth = width;
    core.screenHeight = height;
    if (!PlatformOpenWindow(width, height, title != nullptr ? title : "", core.configFlags)) return;
    core.ready = true;
    core.repaintNeeded = true;
    if (core.minWidth > 0 && core.minHeight > 0) PlatformSetMinSize(core.minWidth, core.minHeight);
    DrawListReset(&core.frame, core.screenWidth, core.screenHeight);
    DrawListReset(&core.presented, 0, 0);
    core.nextFrameTime = PlatformTime();
}

bool IsWindowReady(void)
{
    Trace(API_IS_WINDOW_READY);
    return core.ready;
}

// Escape or the close button in the frame's input; a loop without a window ends too.
bool WindowShouldClose(void)
{
    Trace(API_WINDOW_SHOULD_CLOSE);
    return core.input.closeRequested || core.windowLost || !PlatformHasWindow();
}

void CloseWindow(void)
{
    Trace(API_CLOSE_WINDOW);
    if (!core.ready) return;
    PlatformCloseWindow();
    core.ready = false;
}

void SetWindowMinSize(int width, int height)
{
    Trace(API_SET_WINDOW_MIN_SIZE, 0, 0, width, height);
    core.minWidth = width;
    core.minHeight = height;
    if (core.ready && width > 0 && height > 0) PlatformSetMinSize(width, height);
}

int GetScreenWidth(void)
{
    Trace(API_GET_SCREEN_WIDTH);
    return core.screenWidth;
}

int GetScreenHeight(void)
{
    Trace(API_GET_SCREEN_HEIGHT);
    return core.screenHeight;
}

void SetTargetFPS(int fps)
{
    Trace(API_SET_TARGET_FPS, fps);
    core.targetFrameTime = fps > 0 ? 1.0 / static_cast<double>(fps) : 0.0;
    core.nextFrameTime = PlatformTime();
}

double GetTime(void)
{
    Trace(API_GET_TIME);
    return PlatformTime();
}

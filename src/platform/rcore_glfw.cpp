/*
 * Our raylib layer on GLFW 3.3 and OpenGL 3.3 core: window, time, input and
 * drawing.
 *
 * Input waits in the display connection while EndDrawing sleeps out the frame;
 * GLFW's callbacks then move all of it into per-frame queues, so nothing typed
 * between two frames is lost. Drawing is
 * recorded into a draw list; EndDrawing renders and presents it only when it
 * differs from the frame presented last or the window needs a repaint, so an
 * unchanging screen costs next to nothing. Where the back buffer is known to
 * keep its pixels across a swap, only the box around the changed draws is
 * rendered again (a blinking caret, a hovered key); the first frame, a resize
 * and an expose render everything. With a software rasterizer, whose swap
 * sends the whole window to the X server, such a box is put into the window
 * by itself instead.
 */
#include "raylib.h"

#include "draw_list.h"
#include "gl_renderer.h"
#include "glyph_atlas.h"
#include "x11_present.h"

#include <GLFW/glfw3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

namespace {

constexpr int INPUT_QUEUE_CAPACITY = 512;
constexpr int KEY_COUNT = 512;
constexpr int MOUSE_BUTTON_COUNT = 8;

// A bounded first-in first-out queue of codes; what does not fit is dropped.
struct CodeQueue {
    int codes[INPUT_QUEUE_CAPACITY];
    int count;
    int next;
};

void QueuePush(CodeQueue *queue, int code)
{
    if (queue->count < INPUT_QUEUE_CAPACITY) queue->codes[queue->count++] = code;
}

int QueuePop(CodeQueue *queue)
{
    if (queue->next >= queue->count) return 0;
    return queue->codes[queue->next++];
}

// What one frame received: filled by the callbacks, read by the app.
struct FrameInput {
    CodeQueue chars;
    CodeQueue keys;
    bool keyRepeated[KEY_COUNT];
    bool buttonPressed[MOUSE_BUTTON_COUNT];
};

struct Layer {
    unsigned int configFlags;
    int minWidth, minHeight;  // 0: none asked for
    double targetFrameTime;   // 0: no pacing
    GLFWwindow *window;
    bool ready;
    bool shown;
    double nextFrameTime;
    int screenWidth, screenHeight;
    int framebufferWidth, framebufferHeight;
    bool repaintNeeded;
    bool sizeSettling;    // the frame after a resize is rendered whole as well
    bool backBufferKept;  // a swap leaves the back buffer's pixels as they were
    bool putRegions;      // a changed box goes to the window without a swap
    X11Present x11;
    FrameInput input;
    bool buttonDown[MOUSE_BUTTON_COUNT];
    Vector2 mouse;
    GlRenderer renderer;
    GlyphAtlas atlas;
    DrawList frame;      // being recorded
    DrawList presented;  // on the screen
};

Layer layer;

void Info(const char *what, const char *detail)
{
    std::printf("INFO: %s%s\n", what, detail != nullptr ? detail : "");
    std::fflush(stdout);
}

void InfoSize(const char *what, int width, int height)
{
    std::printf("INFO: %s: %i x %i\n", what, width, height);
    std::fflush(stdout);
}

// GLFW reports its errors through return values too; the callback keeps it quiet.
void OnGlfwError(int, const char *) {}

void OnKey(GLFWwindow *window, int key, int, int action, int)
{
    if (key < 0 || key >= KEY_COUNT) return;
    if (action == GLFW_PRESS) {
        QueuePush(&layer.input.keys, key);
        if (key == KEY_ESCAPE) glfwSetWindowShouldClose(window, GLFW_TRUE);
    } else if (action == GLFW_REPEAT) {
        layer.input.keyRepeated[key] = true;
    }
}

void OnChar(GLFWwindow *, unsigned int codepoint)
{
    QueuePush(&layer.input.chars, static_cast<int>(codepoint));
}

void OnMouseButton(GLFWwindow *, int button, int action, int)
{
    if (button < 0 || button >= MOUSE_BUTTON_COUNT) return;
    if (action == GLFW_PRESS) {
        layer.input.buttonPressed[button] = true;
        layer.buttonDown[button] = true;
    } else if (action == GLFW_RELEASE) {
        layer.buttonDown[button] = false;
    }
}

void OnCursorPos(GLFWwindow *, double x, double y)
{
    layer.mouse = Vector2{static_cast<float>(x), static_cast<float>(y)};
}

void OnWindowSize(GLFWwindow *, int width, int height)
{
    layer.screenWidth = width;
    layer.screenHeight = height;
    layer.repaintNeeded = true;
    layer.sizeSettling = true;
}

void OnFramebufferSize(GLFWwindow *, int width, int height)
{
    layer.framebufferWidth = width;
    layer.framebufferHeight = height;
    layer.repaintNeeded = true;
    layer.sizeSettling = true;
}

void OnWindowRefresh(GLFWwindow *)
{
    layer.repaintNeeded = true;
}

void InstallCallbacks(GLFWwindow *window)
{
    glfwSetKeyCallback(window, OnKey);
    glfwSetCharCallback(window, OnChar);
    glfwSetMouseButtonCallback(window, OnMouseButton);
    glfwSetCursorPosCallback(window, OnCursorPos);
    glfwSetWindowSizeCallback(window, OnWindowSize);
    glfwSetFramebufferSizeCallback(window, OnFramebufferSize);
    glfwSetWindowRefreshCallback(window, OnWindowRefresh);
}

void ApplyMinSize()
{
    if (layer.window == nullptr || layer.minWidth <= 0 || layer.minHeight <= 0) return;
    glfwSetWindowSizeLimits(layer.window, layer.minWidth, layer.minHeight, GLFW_DONT_CARE, GLFW_DONT_CARE);
}

// The window starts hidden and is shown with its first frame (PresentIfChanged).
GLFWwindow *CreateWindow(int width, int height, const char *title, int contextApi)
{
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, contextApi);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, (layer.configFlags & FLAG_WINDOW_RESIZABLE) ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, "io.github.exactcalc.Calculator");
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, "calculator");
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    return glfwCreateWindow(width, height, title != nullptr ? title : "", nullptr, nullptr);
}

// EGL's preserved swap behaviour keeps the back buffer's pixels across a swap
// (Mesa's software rasterizer offers it), so a frame need not be rendered
// whole. True only when the surface took the request; needs a current EGL context.
bool KeepBackBufferAcrossSwaps()
{
    using EglHandle = void *;
    using GetCurrentDisplay = EglHandle (*)();
    using GetCurrentSurface = EglHandle (*)(int32_t readDraw);
    using SurfaceAttrib = unsigned int (*)(EglHandle display, EglHandle surface, int32_t attribute, int32_t value);
    using QuerySurface = unsigned int (*)(EglHandle display, EglHandle surface, int32_t attribute, int32_t *value);
    constexpr int32_t EGL_DRAW_SURFACE = 0x3059;
    constexpr int32_t EGL_SWAP_BEHAVIOR_ATTRIBUTE = 0x3093;
    constexpr int32_t EGL_BUFFER_PRESERVED_VALUE = 0x3094;
    const auto getDisplay = reinterpret_cast<GetCurrentDisplay>(glfwGetProcAddress("eglGetCurrentDisplay"));
    const auto getSurface = reinterpret_cast<GetCurrentSurface>(glfwGetProcAddress("eglGetCurrentSurface"));
    const auto setAttribute = reinterpret_cast<SurfaceAttrib>(glfwGetProcAddress("eglSurfaceAttrib"));
    const auto query = reinterpret_cast<QuerySurface>(glfwGetProcAddress("eglQuerySurface"));
    if (getDisplay == nullptr || getSurface == nullptr || setAttribute == nullptr || query == nullptr) return false;
    EglHandle display = getDisplay();
    EglHandle surface = getSurface(EGL_DRAW_SURFACE);
    if (display == nullptr || surface == nullptr) return false;
    if (setAttribute(display, surface, EGL_SWAP_BEHAVIOR_ATTRIBUTE, EGL_BUFFER_PRESERVED_VALUE) == 0) return false;
    int32_t behaviour = 0;
    return query(display, surface, EGL_SWAP_BEHAVIOR_ATTRIBUTE, &behaviour) != 0 &&
           behaviour == EGL_BUFFER_PRESERVED_VALUE;
}

// Mesa's software rasterizers; their swap copies every pixel to the X server.
bool IsSoftwareRenderer(const GlFunctions &gl)
{
    const char *name = reinterpret_cast<const char *>(gl.GetString(GL_RENDERER));
    if (name == nullptr) return false;
    return std::strstr(name, "llvmpipe") != nullptr || std::strstr(name, "softpipe") != nullptr ||
           std::strstr(name, "swrast") != nullptr;
}

// A window whose context runs our renderer, through the given context API; null when either fails.
GLFWwindow *OpenGlWindow(int width, int height, const char *title, int contextApi)
{
    GLFWwindow *window = CreateWindow(width, height, title, contextApi);
    if (window == nullptr) return nullptr;
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);  // EndDrawing paces the frames itself
    if (!CreateGlRenderer(&layer.renderer, glfwGetProcAddress, layer.atlas)) {
        DestroyGlRenderer(&layer.renderer);
        glfwMakeContextCurrent(nullptr);
        glfwDestroyWindow(window);
        return nullptr;
    }
    return window;
}

void ResetFrameInput()
{
    layer.input.chars.count = 0;
    layer.input.chars.next = 0;
    layer.input.keys.count = 0;
    layer.input.keys.next = 0;
    std::memset(layer.input.keyRepeated, 0, sizeof layer.input.keyRepeated);
    std::memset(layer.input.buttonPressed, 0, sizeof layer.input.buttonPressed);
}

void SleepSeconds(double seconds)
{
    timespec pause{};
    pause.tv_sec = static_cast<time_t>(seconds);
    pause.tv_nsec = static_cast<long>((seconds - static_cast<double>(pause.tv_sec)) * 1e9);
    nanosleep(&pause, nullptr);
}

// Sleeps until the frame's deadline, then takes every event that came meanwhile.
// The events wait in the display connection, so none is lost, and a pointer
// moving across the window wakes the program once a frame, not once an event.
void WaitForNextFrame()
{
    if (layer.targetFrameTime > 0.0) {
        double now = glfwGetTime();
        layer.nextFrameTime += layer.targetFrameTime;
        // A late frame starts the schedule afresh instead of rushing to catch up.
        if (layer.nextFrameTime < now) layer.nextFrameTime = now;
        while ((now = glfwGetTime()) < layer.nextFrameTime) {
            SleepSeconds(layer.nextFrameTime - now);
        }
    }
    glfwPollEvents();
}

// What must be rendered for the frame: everything, unless the back buffer still
// holds the presented frame at the same size and scale.
DrawRegion RegionToRender()
{
    const DrawRegion whole{0, 0, layer.framebufferWidth, layer.framebufferHeight};
    if (layer.repaintNeeded || !layer.backBufferKept) return whole;
    if (layer.framebufferWidth != layer.frame.viewWidth || layer.framebufferHeight != layer.frame.viewHeight) {
        return whole;
    }
    return DrawListsDifference(layer.frame, layer.presented);
}

// Renders and swaps when the frame differs from what is on the screen.
void PresentIfChanged()
{
    if (layer.framebufferWidth <= 0 || layer.framebufferHeight <= 0) return;
    if (!layer.repaintNeeded && DrawListsEqual(layer.frame, layer.presented)) return;
    const DrawRegion region = RegionToRender();
    // Draws that changed only where nothing shows leave the screen as it is.
    if (region.width <= 0 || region.height <= 0) {
        std::swap(layer.frame, layer.presented);
        return;
    }
    RenderDrawList(&layer.renderer, layer.frame, layer.framebufferWidth, layer.framebufferHeight, region);
    // Mapped only now, so the window appears with this frame rather than blank.
    if (!layer.shown) {
        glfwShowWindow(layer.window);
        layer.shown = true;
    }
    const bool whole = region.width >= layer.framebufferWidth && region.height >= layer.framebufferHeight;
    if (layer.putRegions && !layer.repaintNeeded && !whole) {
        PutRegion(&layer.x11, layer.renderer.gl, region, layer.framebufferHeight);
    } else {
        glfwSwapBuffers(layer.window);
    }
    // The context may take the new size only at this swap, the first frame
    // after a resize having gone into buffers of the old size.
    layer.repaintNeeded = layer.sizeSettling;
    layer.sizeSettling = false;
    std::swap(layer.frame, layer.presented);
}

}  // namespace

void SetConfigFlags(unsigned int flags)
{
    layer.configFlags = flags;
}

void InitWindow(int width, int height, const char *title)
{
    if (layer.ready) return;
    // A frame redraws only the box that changed, too little work to share out:
    // Mesa's software rasterizer would wake a thread per core for every present.
    // Rasterize on this thread instead, unless the user has chosen otherwise.
    setenv("LP_NUM_THREADS", "0", 0);
    glfwSetErrorCallback(OnGlfwError);
    if (glfwInit() != GLFW_TRUE) return;
    BuildGlyphAtlas(&layer.atlas);
    // EGL skips GLX's fetch of every framebuffer config the server offers (tens of
    // milliseconds under Xvfb); GLX remains for systems without a working libEGL.
    GLFWwindow *window = OpenGlWindow(width, height, title, GLFW_EGL_CONTEXT_API);
    layer.backBufferKept = window != nullptr && KeepBackBufferAcrossSwaps();
    if (window == nullptr) window = OpenGlWindow(width, height, title, GLFW_NATIVE_CONTEXT_API);
    if (window == nullptr) {
        glfwTerminate();
        return;
    }
    layer.window = window;
    layer.ready = true;
    layer.putRegions = false;
    if (layer.backBufferKept && IsSoftwareRenderer(layer.renderer.gl)) {
        OpenX11Present(&layer.x11, window);
        layer.putRegions = layer.x11.usable;
    }
    layer.shown = false;
    InstallCallbacks(window);
    glfwGetWindowSize(window, &layer.screenWidth, &layer.screenHeight);
    glfwGetFramebufferSize(window, &layer.framebufferWidth, &layer.framebufferHeight);
    double mouseX = 0.0, mouseY = 0.0;
    glfwGetCursorPos(window, &mouseX, &mouseY);
    layer.mouse = Vector2{static_cast<float>(mouseX), static_cast<float>(mouseY)};
    layer.repaintNeeded = true;
    ApplyMinSize();
    DrawListReset(&layer.frame, layer.screenWidth, layer.screenHeight);
    DrawListReset(&layer.presented, 0, 0);
    ResetFrameInput();
    glfwSetTime(0.0);
    layer.nextFrameTime = 0.0;

    InfoSize("DISPLAY: Window created", layer.screenWidth, layer.screenHeight);
    Info("GL: Renderer: ", reinterpret_cast<const char *>(layer.renderer.gl.GetString(GL_RENDERER)));
    Info("GL: Version: ", reinterpret_cast<const char *>(layer.renderer.gl.GetString(GL_VERSION)));
}

bool IsWindowReady(void)
{
    return layer.ready;
}

bool WindowShouldClose(void)
{
    if (!layer.ready) return true;
    return glfwWindowShouldClose(layer.window) == GLFW_TRUE;
}

void CloseWindow(void)
{
    if (!layer.ready) return;
    DestroyGlRenderer(&layer.renderer);
    CloseX11Present(&layer.x11);
    glfwDestroyWindow(layer.window);
    glfwTerminate();
    layer.window = nullptr;
    layer.ready = false;
    Info("Window closed successfully", nullptr);
}

void SetWindowMinSize(int width, int height)
{
    layer.minWidth = width;
    layer.minHeight = height;
    ApplyMinSize();
}

int GetScreenWidth(void)
{
    return layer.screenWidth;
}

int GetScreenHeight(void)
{
    return layer.screenHeight;
}

void SetTargetFPS(int fps)
{
    layer.targetFrameTime = fps > 0 ? 1.0 / static_cast<double>(fps) : 0.0;
    if (layer.ready) layer.nextFrameTime = glfwGetTime();
}

double GetTime(void)
{
    if (!layer.ready) return 0.0;
    return glfwGetTime();
}

void BeginDrawing(void)
{
    DrawListReset(&layer.frame, layer.screenWidth, layer.screenHeight);
}

void EndDrawing(void)
{
    if (!layer.ready) return;
    PresentIfChanged();
    ResetFrameInput();
    WaitForNextFrame();
}

void ClearBackground(Color color)
{
    DrawListClear(&layer.frame, color);
}

void BeginScissorMode(int x, int y, int width, int height)
{
    DrawListSetClip(&layer.frame, DrawClip{true, x, y, width, height});
}

void EndScissorMode(void)
{
    DrawListSetClip(&layer.frame, DrawClip{false, 0, 0, 0, 0});
}

int GetCharPressed(void)
{
    return QueuePop(&layer.input.chars);
}

int GetKeyPressed(void)
{
    return QueuePop(&layer.input.keys);
}

bool IsKeyPressedRepeat(int key)
{
    if (key < 0 || key >= KEY_COUNT) return false;
    return layer.input.keyRepeated[key];
}

bool IsMouseButtonPressed(int button)
{
    if (button < 0 || button >= MOUSE_BUTTON_COUNT) return false;
    return layer.input.buttonPressed[button];
}

bool IsMouseButtonDown(int button)
{
    if (button < 0 || button >= MOUSE_BUTTON_COUNT) return false;
    return layer.buttonDown[button];
}

Vector2 GetMousePosition(void)
{
    return layer.mouse;
}

void DrawRectangle(int posX, int posY, int width, int height, Color color)
{
    DrawListAddRectangle(&layer.frame, layer.atlas.solid, posX, posY, width, height, color);
}

void DrawRectangleLines(int posX, int posY, int width, int height, Color color)
{
    DrawListAddRectangleLines(&layer.frame, layer.atlas.solid, posX, posY, width, height, color);
}

void DrawText(const char *text, int posX, int posY, int fontSize, Color color)
{
    DrawListAddText(&layer.frame, layer.atlas, text, posX, posY, fontSize, color);
}

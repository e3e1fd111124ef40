/*
 * Canvas probe: a GLFW window without OpenGL whose pixels come from the X11
 * canvas, for the presenting tests.
 *
 * It opens the window hidden, opens the canvas on it, fills the pattern of
 * canvas_pattern.h, shows the window and presents the whole of it. Each N key
 * presents the next box: the box is filled with its colour and everything
 * else with the decoy colour, only the box is presented, and the rest is put
 * back. A resize or an expose presents everything again. The window's icon is
 * set before it is shown. It ends on the close button.
 *
 * stderr gets "canvas probe: <reason>" and the status is 1 when the window
 * or the canvas cannot be opened; otherwise one line "shm <0|1> direct <0|1>"
 * says how it presents, and "box <n>" follows each box present.
 */
#include "canvas_pattern.h"
#include "window_icon.h"
#include "x11_canvas.h"

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>

#include <cstdio>

namespace {

constexpr int START_WIDTH = 320;
constexpr int START_HEIGHT = 200;
constexpr int MAX_ICON_IMAGES = 8;

struct Probe {
    X11Canvas canvas;
    int boxesShown;
};

// The canvas as it should be on the screen.
void PaintTruth(const PixelCanvas &pixels, int boxesShown)
{
    for (int y = 0; y < pixels.height; ++y) {
        uint32_t *row = pixels.pixels + static_cast<long>(y) * pixels.stride;
        for (int x = 0; x < pixels.width; ++x) row[x] = CanvasProbePixel(x, y, boxesShown);
    }
}

void PaintDecoyAround(const PixelCanvas &pixels, const CanvasProbeBox &box)
{
    for (int y = 0; y < pixels.height; ++y) {
        uint32_t *row = pixels.pixels + static_cast<long>(y) * pixels.stride;
        for (int x = 0; x < pixels.width; ++x) row[x] = InCanvasProbeBox(box, x, y) ? box.colour : DECOY_COLOUR;
    }
}

void PresentAll(Probe *probe)
{
    const PixelCanvas pixels = X11CanvasPixels(&probe->canvas);
    PresentX11Canvas(&probe->canvas, 0, 0, pixels.width, pixels.height);
}

void PresentNextBox(Probe *probe)
{
    if (probe->boxesShown >= CANVAS_PROBE_BOX_COUNT) return;
    const CanvasProbeBox &box = CANVAS_PROBE_BOXES[probe->boxesShown];
    const PixelCanvas pixels = X11CanvasPixels(&probe->canvas);
    PaintDecoyAround(pixels, box);
    PresentX11Canvas(&probe->canvas, box.x, box.y, box.width, box.height);
    ++probe->boxesShown;
    PaintTruth(pixels, probe->boxesShown);
    std::fprintf(stderr, "box %d\n", probe->boxesShown);
}

void OnKey(GLFWwindow *window, int key, int, int action, int)
{
    if (key == GLFW_KEY_N && action == GLFW_PRESS) {
        PresentNextBox(static_cast<Probe *>(glfwGetWindowUserPointer(window)));
    }
}

void OnFramebufferSize(GLFWwindow *window, int width, int height)
{
    Probe *probe = static_cast<Probe *>(glfwGetWindowUserPointer(window));
    if (!ResizeX11Canvas(&probe->canvas, width, height)) {
        std::fprintf(stderr, "canvas probe: no canvas of %d x %d\n", width, height);
        return;
    }
    PaintTruth(X11CanvasPixels(&probe->canvas), probe->boxesShown);
    PresentAll(probe);
}

void OnRefresh(GLFWwindow *window)
{
    PresentAll(static_cast<Probe *>(glfwGetWindowUserPointer(window)));
}

void SetIcon(GLFWwindow *window)
{
    GLFWimage images[MAX_ICON_IMAGES];
    int count = 0;
    for (; count < WindowIconCount() && count < MAX_ICON_IMAGES; ++count) {
        const WindowIconImage icon = WindowIconAt(count);
        images[count] = GLFWimage{icon.width, icon.height, const_cast<unsigned char *>(icon.rgba)};
    }
    glfwSetWindowIcon(window, count, images);
}

int Fail(const char *reason)
{
    std::fprintf(stderr, "canvas probe: %s\n", reason);
    glfwTerminate();
    return 1;
}

}  // namespace

int main()
{
    if (glfwInit() == GLFW_FALSE) return Fail("no display");
    glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    GLFWwindow *window = glfwCreateWindow(START_WIDTH, START_HEIGHT, "Canvas probe", nullptr, nullptr);
    if (window == nullptr) return Fail("no window");

    Probe probe{};
    const char *failure = nullptr;
    if (!OpenX11Canvas(&probe.canvas, glfwGetX11Display(), glfwGetX11Window(window), &failure)) {
        glfwDestroyWindow(window);
        return Fail(failure);
    }
    int width = 0, height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    if (!ResizeX11Canvas(&probe.canvas, width, height)) {
        CloseX11Canvas(&probe.canvas);
        glfwDestroyWindow(window);
        return Fail("no canvas");
    }
    std::fprintf(stderr, "shm %d direct %d\n", probe.canvas.shmAttached ? 1 : 0, probe.canvas.direct ? 1 : 0);
    PaintTruth(X11CanvasPixels(&probe.canvas), 0);

    glfwSetWindowUserPointer(window, &probe);
    glfwSetKeyCallback(window, OnKey);
    glfwSetFramebufferSizeCallback(window, OnFramebufferSize);
    glfwSetWindowRefreshCallback(window, OnRefresh);
    SetIcon(window);
    glfwShowWindow(window);
    PresentAll(&probe);

    while (glfwWindowShouldClose(window) == GLFW_FALSE) glfwWaitEvents();

    CloseX11Canvas(&probe.canvas);
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}

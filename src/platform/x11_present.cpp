/*
 * Putting a changed box of the back buffer straight into the X window.
 */
#include "x11_present.h"

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

// Copies a box of the OpenGL back buffer into an X window without a buffer swap. OpenX11Present
// compares the window's pixel layout with what OpenGL will deliver and fills in the handles only
// if they agree. PutRegion depends on those handles, so it may be called only while usable is
// true, and with the OpenGL context current. CloseX11Present frees the graphics context through
// the display, so it must run before that connection closes.
void OpenX11Present(X11Present *present, GLFWwindow *window)
{
    *present = X11Present{};
    Display *display = glfwGetX11Display();
    const Window xWindow = glfwGetX11Window(window);
    if (display == nullptr || xWindow == 0) return;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, xWindow, &attributes) == 0 || attributes.visual == nullptr) return;
    const Visual *visual = attributes.visual;
    if (attributes.depth != 24 || visual->red_mask != 0xff0000 || visual->green_mask != 0xff00 ||
        visual->blue_mask != 0xff || ImageByteOrder(display) != LSBFirst) {
        return;
    }
    // A 32-bit ZPixmap is what XPutImage sends for depth 24 here; check, not assume.
    int formatCount = 0;
    XPixmapFormatValues *formats = XListPixmapFormats(display, &formatCount);
    bool thirtyTwoBits = false;
    for (int i = 0; i < formatCount; ++i) {
        // A server may pack depth 24 into 24 bits per pixel, and rows of four-byte pixels would
        // not fit that.
        if (formats[i].depth == 24) thirtyTwoBits = formats[i].bits_per_pixel == 32;
    }
    if (formats != nullptr) XFree(formats);
    if (!thirtyTwoBits) return;
    GC gc = XCreateGC(display, xWindow, 0, nullptr);
    if (gc == nullptr) return;
    present->display = display;
    present->window = xWindow;
    present->visual = attributes.visual;
    present->gc = gc;
    // Set last, so each early return above leaves the struct zeroed and unusable.
    present->usable = true;
}

void CloseX11Present(X11Present *present)
{
    if (present->usable) XFreeGC(static_cast<Display *>(present->display), static_cast<GC>(present->gc));
    *present = X11Present{};
}

void PutRegion(X11Present *present, const GlFunctions &gl, DrawRegion region, int framebufferHeight)
{
    if (region.width <= 0 || region.height <= 0) return;
    const size_t width = static_cast<size_t>(region.width);
    const size_t height = static_cast<size_t>(region.height);
    // One buffer holds two copies: the rows as read, then the same rows flipped. A 10 by 4 box
    // needs 80 entries, and the flipped half starts at entry 40.
    present->pixels.resize(width * height * 2);
    uint32_t *read = present->pixels.data();
    uint32_t *rows = read + width * height;
    gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    // OpenGL counts y from the bottom edge: with a framebuffer 600 high, a box at y 100 and 50
    // high is read from 450.
    gl.ReadPixels(region.x, framebufferHeight - region.y - region.height, region.width, region.height, GL_BGRA,
                  GL_UNSIGNED_INT_8_8_8_8_REV, read);
    // OpenGL reads rows from the bottom, X puts them from the top.
    for (size_t row = 0; row < height; ++row) {
        std::memcpy(rows + row * width, read + (height - 1 - row) * width, width * sizeof(uint32_t));
    }
    Display *display = static_cast<Display *>(present->display);
    XImage *image = XCreateImage(display, static_cast<Visual *>(present->visual), 24, ZPixmap, 0,
                                 reinterpret_cast<char *>(rows), static_cast<unsigned>(region.width),
                                 static_cast<unsigned>(region.height), 32, region.width * 4);
    if (image == nullptr) return;
    XPutImage(display, present->window, static_cast<GC>(present->gc), image, 0, 0, region.x, region.y,
              static_cast<unsigned>(region.width), static_cast<unsigned>(region.height));
    // XDestroyImage would otherwise free this pointer, which points into the vector's storage.
    image->data = nullptr;  // the pixels are ours
    XDestroyImage(image);
    XFlush(display);
}

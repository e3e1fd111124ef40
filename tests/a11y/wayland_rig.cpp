/*
 * wayland_rig: the accessibility tests' compositor and hands on Wayland, as
 * Xvfb and xtest_input are on X11. Starts a private headless sway
 * (wharness.h), prints "WAYLAND_DISPLAY=<the socket's absolute path>" and
 * then "ready", and takes commands on stdin, one a line, each answered with
 * "ok" (and what was asked) or "error: <why>" once the compositor has taken it:
 *
 *   type TEXT      one tap per character (US layout)
 *   key NAME       one tap of a named key (Return, Tab, F1, Left, Shift_L, ...)
 *   workspace N    shows workspace N: the calculator's window on 1 loses the
 *                  keyboard to an empty one, and gets it back
 *   move X Y       moves the calculator's window to X,Y of the output
 *   resize W H     sizes the calculator's window to W x H logical pixels
 *   scale N        sets the output's scale to N
 *   window         "ok X Y WIDTH HEIGHT": the calculator's window's box
 *
 * The end of stdin stops the compositor.
 */
#include "wharness.h"

#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

constexpr const char *APP_ID = "io.github.exactcalc.Calculator";
constexpr uint32_t EVDEV_OFFSET = 8;  // xkb key codes are evdev's plus 8

// The evdev key whose first level is the named symbol in the US layout.
bool KeyNamed(xkb_keymap *keymap, const std::string &name, uint32_t *evdev)
{
    const xkb_keysym_t wanted = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
    if (wanted == XKB_KEY_NoSymbol) return false;
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code) {
        const xkb_keysym_t *symbols = nullptr;
        if (xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &symbols) > 0 && symbols[0] == wanted) {
            *evdev = code - EVDEV_OFFSET;
            return true;
        }
    }
    return false;
}

std::string Run(wh::WaylandServer *server, xkb_keymap *keymap, const std::string &line)
{
    const size_t space = line.find(' ');
    const std::string verb = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    const std::string window = std::string("[app_id=\"") + APP_ID + "\"] ";
    bool done = false;
    if (verb == "type") {
        done = wh::TypeText(server, rest);
    } else if (verb == "key") {
        uint32_t evdev = 0;
        if (!KeyNamed(keymap, rest, &evdev)) return "error: no key named " + rest;
        done = wh::TapKey(server, evdev);
    } else if (verb == "workspace") {
        done = wh::Sway(*server, "workspace " + rest);
    } else if (verb == "move") {
        done = wh::Sway(*server, window + "move position " + rest);
    } else if (verb == "resize") {
        const size_t gap = rest.find(' ');
        if (gap == std::string::npos) return "error: resize needs a width and a height";
        done = wh::Sway(*server, window + "resize set width " + rest.substr(0, gap) + " px height " +
                                     rest.substr(gap + 1) + " px");
    } else if (verb == "scale") {
        done = wh::Sway(*server, "output HEADLESS-1 scale " + rest);
    } else if (verb == "window") {
        wh::WindowInfo info;
        if (!wh::FindWindow(*server, APP_ID, &info)) return "error: " + wh::LastError();
        return "ok " + std::to_string(info.x) + " " + std::to_string(info.y) + " " + std::to_string(info.width) + " " +
               std::to_string(info.height);
    } else {
        return "error: no command " + verb;
    }
    return done ? "ok" : "error: " + wh::LastError();
}

}  // namespace

int main()
{
    wh::WaylandServer server;
    if (!wh::StartCompositor(&server, wh::CompositorOptions{})) {
        std::printf("error: %s\n", wh::LastError().c_str());
        wh::StopCompositor(&server);
        return 1;
    }
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_rule_names names{};
    names.layout = "us";
    xkb_keymap *keymap = context != nullptr ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    if (keymap == nullptr) {
        std::printf("error: no US keymap from xkbcommon\n");
        wh::StopCompositor(&server);
        return 1;
    }
    std::printf("WAYLAND_DISPLAY=%s/%s\nready\n", server.runtimeDir.c_str(), server.socket.c_str());
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        std::printf("%s\n", Run(&server, keymap, line).c_str());
        std::fflush(stdout);
    }
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    wh::StopCompositor(&server);
    return 0;
}

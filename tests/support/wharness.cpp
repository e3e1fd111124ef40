/*
 * Wayland harness: the headless compositor, its tools and the input client.
 */
#include "wharness.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

namespace wh {

namespace {

// The unprivileged user the compositor runs as under root: nobody.
constexpr uid_t COMPOSITOR_UID = 65534;
// Used with the uid when the runtime folder is handed over. StartCompositor's setpriv arguments
// spell the same two numbers as text, so a change here has to be made there too.
constexpr gid_t COMPOSITOR_GID = 65534;

// Holds the latest reason only. Successful calls leave it alone, and polling loops may overwrite
// it several times, so it means something only right after a false return.
std::string lastError;

bool Fail(const std::string &why)
{
    lastError = why;
    return false;
}

// Runs a tool to its end (at most `timeoutSeconds`) with extra environment;
// its stdout in *output. True when it exited 0.
bool RunTool(const std::vector<std::string> &argv, const std::vector<std::string> &env, std::string *output,
             double timeoutSeconds = 10)
{
    xh::LaunchOptions launch;
    launch.argv = argv;
    // The launch gets the full path, while the messages below keep the short name from the
    // caller's argv.
    launch.argv[0] = xh::FindOnPath(argv[0]);
    if (launch.argv[0].empty()) return Fail(argv[0] + " is not on PATH");
    launch.extraEnv = env;
    xh::ChildProcess child;
    if (!xh::Launch(launch, &child)) return Fail(xh::LastError());
    xh::ExitStatus status;
    // A tool that overruns is killed before the return, so it does not go on running behind the
    // test.
    if (!xh::WaitForExit(&child, timeoutSeconds, &status)) {
        xh::KillChild(&child);
        return Fail(argv[0] + " did not finish");
    }
    // Filled before the exit status is looked at, so the caller has the text of a failed run too.
    if (output != nullptr) *output = xh::ChildStdout(child);
    if (!status.exited || status.code != 0) {
        return Fail(argv[0] + " failed: " + xh::ChildStderr(child) + xh::ChildStdout(child));
    }
    return true;
}

// The time stamp sent with key, motion and button events, which Wayland counts in milliseconds:
// 0.25 seconds on the xh clock becomes 250.
uint32_t Milliseconds()
{
    return static_cast<uint32_t>(xh::Now() * 1000.0);
}

}  // namespace

const std::string &LastError()
{
    return lastError;
}

// Lets code outside this file leave its reason in the same LastError().
bool FailWith(const std::string &why)
{
    return Fail(why);
}

//----------------------------------------------------------------------------------
// The input client
//----------------------------------------------------------------------------------
struct InputClient {
    // Each pointer stays null until its step in OpenInput has been done. CloseInput relies on that
    // to take down a client that was only partly opened.
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_seat *seat = nullptr;
    zwp_virtual_keyboard_manager_v1 *keyboardManager = nullptr;
    zwlr_virtual_pointer_manager_v1 *pointerManager = nullptr;
    zwp_virtual_keyboard_v1 *keyboard = nullptr;
    zwlr_virtual_pointer_v1 *pointer = nullptr;
    xkb_context *context = nullptr;
    // Kept after it has been sent, because KeyForCharacter and Shift look up keys and modifiers in
    // the same keymap the compositor was given.
    xkb_keymap *keymap = nullptr;
    // Gathered while OpenInput waits for the registry, and later searched by CompositorOffers.
    std::vector<std::string> globals;  // the interfaces the registry offered
};

namespace {

// Runs once for each global the registry announces, during a roundtrip. Every name is noted, but
// only the three interfaces the input client needs are bound, at version 1, and of several seats
// the first is taken.
void OnGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    auto *client = static_cast<InputClient *>(data);
    client->globals.push_back(interface);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && client->seat == nullptr) {
        client->seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
        client->keyboardManager = static_cast<zwp_virtual_keyboard_manager_v1 *>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        client->pointerManager = static_cast<zwlr_virtual_pointer_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}

// Has to exist although it does nothing: libwayland aborts when an event arrives for an empty
// listener slot. A global that goes away therefore stays in the recorded list.
void OnGlobalRemove(void *, wl_registry *, uint32_t) {}

constexpr wl_registry_listener REGISTRY_LISTENER = {OnGlobal, OnGlobalRemove};

// Connects by full path, so the test process's own WAYLAND_DISPLAY and XDG_RUNTIME_DIR play no
// part. Null means no connection, and the caller supplies the reason.
wl_display *ConnectTo(const std::string &path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        close(fd);
        return nullptr;
    }
    // From here the display owns the descriptor, and wl_display_disconnect closes it.
    wl_display *display = wl_display_connect_to_fd(fd);
    if (display == nullptr) close(fd);
    return display;
}

// Compiles the US layout, writes it as text into an anonymous memory file and passes that file to
// the compositor. It has to come before the first key, since the protocol treats a key without a
// keymap as an error.
bool SendKeymap(InputClient *client)
{
    client->context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_rule_names names{};
    names.layout = "us";
    client->keymap = xkb_keymap_new_from_names(client->context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (client->keymap == nullptr) return Fail("no US keymap from xkbcommon");
    char *text = xkb_keymap_get_as_string(client->keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    // The terminating NUL is part of the size, as the XKB v1 keymap format expects a
    // NUL-terminated string.
    const size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("rig-keymap", MFD_CLOEXEC);
    const bool written = fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size);
    std::free(text);
    if (!written) return Fail("cannot write the keymap");
    zwp_virtual_keyboard_v1_keymap(client->keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<uint32_t>(size));
    // Closing right after the request is fine because libwayland duplicates the descriptor when it
    // queues the message.
    close(fd);
    return true;
}

bool OpenInput(WaylandServer *server)
{
    auto *client = new InputClient;
    // Stored before anything can fail, so CloseInput finds the client and frees it after a false
    // return.
    server->input = client;
    client->display = ConnectTo(server->runtimeDir + "/" + server->socket);
    if (client->display == nullptr) return Fail("the input client cannot connect");
    client->registry = wl_display_get_registry(client->display);
    wl_registry_add_listener(client->registry, &REGISTRY_LISTENER, client);
    // The globals arrive during this roundtrip. Before it the seat and both managers are still
    // null.
    wl_display_roundtrip(client->display);
    if (client->seat == nullptr || client->keyboardManager == nullptr || client->pointerManager == nullptr) {
        return Fail("the compositor offers no seat or no virtual keyboard and pointer");
    }
    client->keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(client->keyboardManager, client->seat);
    client->pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(client->pointerManager, client->seat);
    if (!SendKeymap(client)) return false;
    // Waits until the compositor has handled the new devices and the keymap, so a protocol error
    // shows up here and not at the first key.
    return wl_display_roundtrip(client->display) >= 0 || Fail("the input client lost its connection");
}

// Takes things down in reverse: devices before their managers, and the display last because all
// the proxies belong to it. The null set at the end makes a second call return at once.
void CloseInput(WaylandServer *server)
{
    InputClient *client = server->input;
    if (client == nullptr) return;
    if (client->keymap != nullptr) xkb_keymap_unref(client->keymap);
    if (client->context != nullptr) xkb_context_unref(client->context);
    if (client->keyboard != nullptr) zwp_virtual_keyboard_v1_destroy(client->keyboard);
    if (client->pointer != nullptr) zwlr_virtual_pointer_v1_destroy(client->pointer);
    // Drops only the client's side of the manager; no request goes to the compositor.
    if (client->keyboardManager != nullptr) wl_proxy_destroy(reinterpret_cast<wl_proxy *>(client->keyboardManager));
    if (client->pointerManager != nullptr) zwlr_virtual_pointer_manager_v1_destroy(client->pointerManager);
    if (client->seat != nullptr) wl_seat_destroy(client->seat);
    if (client->registry != nullptr) wl_registry_destroy(client->registry);
    if (client->display != nullptr) wl_display_disconnect(client->display);
    delete client;
    server->input = nullptr;
}

// A roundtrip sends what is queued and returns once the compositor has processed it. It does not
// show that the window under test has reacted yet, so tests still have to wait for the effect they
// look for.
bool Settle(WaylandServer *server)
{
    if (server->input == nullptr || server->input->display == nullptr) return Fail("no input client");
    return wl_display_roundtrip(server->input->display) >= 0 || Fail("the input client lost its connection");
}

// Takes a Linux evdev code such as KEY_ENTER, not a character or an X keycode.
bool SendKey(WaylandServer *server, uint32_t key, bool down)
{
    if (server->input == nullptr || server->input->keyboard == nullptr) return Fail("no virtual keyboard");
    zwp_virtual_keyboard_v1_key(server->input->keyboard, Milliseconds(), key,
                                down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    return Settle(server);
}

// The key and whether Shift is needed to type the character in the US layout.
bool KeyForCharacter(const InputClient &client, char character, uint32_t *key, bool *shifted)
{
    // Handled apart because the Enter key carries the Return symbol, and looking up a line feed
    // would not lead to it.
    if (character == '\n') {
        *key = KEY_ENTER;
        *shifted = false;
        return true;
    }
    // The cast keeps a negative char from turning into a huge code point. Text is looked up byte
    // by byte.
    const xkb_keysym_t wanted = xkb_utf32_to_keysym(static_cast<unsigned char>(character));
    const xkb_keycode_t last = xkb_keymap_max_keycode(client.keymap);
    for (xkb_keycode_t code = xkb_keymap_min_keycode(client.keymap); code <= last; ++code) {
        // Level 0 is the key alone and level 1 the key with Shift, the only two this client can
        // produce.
        for (xkb_level_index_t level = 0; level < 2; ++level) {
            const xkb_keysym_t *symbols = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(client.keymap, code, 0, level, &symbols);
            // XKB keycodes are the evdev codes plus 8. For 'a' the match is code 38 at level 0,
            // giving key 30; for '*' it is code 17 at level 1, giving key 9, the 8 key, with
            // Shift.
            if (count > 0 && symbols[0] == wanted) {
                *key = code - 8;
                *shifted = level == 1;
                return true;
            }
        }
    }
    return false;
}

// Finds the first such field at or after `from`, so the caller has to start at the right object.
// It expects no space after the colon: in "x":10,"y":20 the field y gives 20, as atoi stops at the
// first character that is no digit.
bool ParseInt(const std::string &text, size_t from, const char *field, int *value)
{
    const std::string key = std::string("\"") + field + "\":";
    const size_t at = text.find(key, from);
    if (at == std::string::npos) return false;
    *value = std::atoi(text.c_str() + at + key.size());
    return true;
}

// The socket the compositor made in its runtime folder, when there is one yet.
bool FindSockets(WaylandServer *server)
{
    DIR *folder = opendir(server->runtimeDir.c_str());
    if (folder == nullptr) return false;
    while (dirent *entry = readdir(folder)) {
        const std::string name = entry->d_name;
        // The compositor puts a lock file beside its socket, such as wayland-1.lock, which must
        // not be taken for it. The bare name is kept because that is what WAYLAND_DISPLAY holds,
        // whereas swaymsg gets a full path.
        if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos) server->socket = name;
        if (name.rfind("sway-ipc.", 0) == 0) server->swaySocket = server->runtimeDir + "/" + name;
    }
    closedir(folder);
    // Names found on an earlier poll stay in the record, and the wait ends only when both are
    // there.
    return !server->socket.empty() && !server->swaySocket.empty();
}

}  // namespace

bool RigToolsPresent()
{
    std::vector<std::string> tools = {"sway", "swaymsg", "grim"};
    // Needed only under root, where StartCompositor uses it to switch to the unprivileged user.
    if (geteuid() == 0) tools.push_back("setpriv");
    for (const std::string &tool : tools) {
        if (xh::FindOnPath(tool).empty()) return Fail(tool + " is not on PATH");
    }
    return true;
}

// The record is filled as each step succeeds, so after a false return StopCompositor can still end
// the process and remove the folder. Success means the sockets exist, sway answers and the input
// client is ready.
bool StartCompositor(WaylandServer *server, const CompositorOptions &options, double timeoutSeconds)
{
    *server = WaylandServer{};
    if (!RigToolsPresent()) return false;
    char folder[] = "/tmp/calc-sway-XXXXXX";
    if (mkdtemp(folder) == nullptr) return Fail("no temporary folder");
    // mkdtemp makes the folder for its owner alone. Under root the compositor runs as another
    // user, who has to get through it to reach the configuration and the runtime folder.
    chmod(folder, 0755);
    server->runtimeDir = std::string(folder) + "/run";
    mkdir(server->runtimeDir.c_str(), 0700);
    const bool root = geteuid() == 0;
    // The runtime folder is closed to other users, so it has to belong to the user that creates
    // the sockets in it.
    if (root && chown(server->runtimeDir.c_str(), COMPOSITOR_UID, COMPOSITOR_GID) != 0) {
        return Fail("cannot give the runtime folder to the compositor's user");
    }
    const std::string config = std::string(folder) + "/config";
    if (FILE *file = std::fopen(config.c_str(), "w")) {
        // The resolution is in physical pixels. Floating windows without borders, moved to 0 0,
        // put a window's content at the output's origin, and the size limits let a test choose
        // nearly any size.
        std::fprintf(file,
                     "xwayland disable\n"
                     "output HEADLESS-1 resolution %dx%d position 0 0 scale %d\n"
                     "default_border none\n"
                     "default_floating_border none\n"
                     "floating_maximum_size -1 x -1\n"
                     "floating_minimum_size 1 x 1\n"
                     "focus_follows_mouse no\n"
                     // The headless output draws the pointer into its pixels,
                     // which grim then reads: it hides at once after each move.
                     "seat * hide_cursor 1\n"
                     "for_window [app_id=\".*\"] floating enable, move position 0 0\n",
                     options.width, options.height, options.scale);
        std::fclose(file);
    } else {
        return Fail("cannot write the compositor's configuration");
    }
    // Sets the mode outright, so a strict umask cannot keep the compositor's user from reading the
    // file.
    chmod(config.c_str(), 0644);
    // From here on the size is logical: 1600 x 1200 at scale 2 is kept as 800 x 600, the range
    // MovePointer works in.
    server->width = options.width / options.scale;
    server->height = options.height / options.scale;

    xh::LaunchOptions launch;
    if (root) {
        // setpriv replaces itself with sway, so the child held in the record is the compositor
        // itself, and killing it needs no extra step.
        launch.argv = {xh::FindOnPath("setpriv"), "--reuid=65534", "--regid=65534", "--clear-groups", xh::FindOnPath("sway"),
                       "-c", config};
    } else {
        launch.argv = {xh::FindOnPath("sway"), "-c", config};
    }
    // The headless backend and the pixman renderer let sway run without a screen, input devices or
    // a GPU.
    launch.extraEnv = {"XDG_RUNTIME_DIR=" + server->runtimeDir, "WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1",
                       "WLR_RENDERER=pixman", "HOME=" + std::string(folder)};
    launch.removeEnv = {"WAYLAND_DISPLAY", "SWAYSOCK", "XDG_CONFIG_HOME", "XDG_SESSION_TYPE"};
    if (!xh::Launch(launch, &server->compositor)) return Fail(xh::LastError());
    const double deadline = xh::Now() + timeoutSeconds;
    while (!FindSockets(server)) {
        if (!xh::IsRunning(&server->compositor)) return Fail("sway ended: " + xh::ChildStderr(server->compositor));
        if (xh::Now() > deadline) return Fail("sway made no socket in time");
        xh::SleepMs(10);
    }
    // The IPC socket comes before sway listens on it: wait for an answer.
    while (!Sway(*server, "", nullptr, "get_version")) {
        // Looked at only between attempts, and a single swaymsg call may take up to RunTool's own
        // 10 seconds, so the wait can run past the deadline.
        if (xh::Now() > deadline) return Fail("sway does not answer on its socket");
        xh::SleepMs(20);
    }
    return OpenInput(server);
}

void StopCompositor(WaylandServer *server)
{
    // The input client leaves while the compositor is still there to receive its requests.
    CloseInput(server);
    xh::KillChild(&server->compositor);
    if (!server->runtimeDir.empty()) {
        // Cuts off the last part to get the folder mkdtemp made: /tmp/calc-sway-XXXXXX/run becomes
        // /tmp/calc-sway-XXXXXX, which also holds the configuration and the screenshot.
        const std::string folder = server->runtimeDir.substr(0, server->runtimeDir.rfind('/'));
        std::string ignored;
        RunTool({"rm", "-rf", folder}, {}, &ignored);
    }
    *server = WaylandServer{};
}

std::vector<std::string> ClientEnvironment(const WaylandServer &server)
{
    return {"WAYLAND_DISPLAY=" + server.socket, "XDG_RUNTIME_DIR=" + server.runtimeDir};
}

bool Sway(const WaylandServer &server, const std::string &command, std::string *output, const std::string &type)
{
    std::vector<std::string> argv = {"swaymsg", "-s", server.swaySocket};
    // A type makes the call a query and a command an order to sway. With "get_tree" and no command
    // the call is swaymsg -s socket -t get_tree.
    if (!type.empty()) {
        argv.push_back("-t");
        argv.push_back(type);
    }
    if (!command.empty()) argv.push_back(command);
    std::string ignored;
    return RunTool(argv, {}, output != nullptr ? output : &ignored);
}

bool FindWindow(const WaylandServer &server, const std::string &appId, WindowInfo *info)
{
    std::string tree;
    if (!Sway(server, "", &tree, "get_tree")) return false;
    // The first node with this app id wins, so two windows that share one cannot be told apart
    // here.
    const size_t at = tree.find("\"app_id\": \"" + appId + "\"");
    if (at == std::string::npos) return Fail("no window of " + appId);
    // The node's own box is its last "rect" before its app id (swaymsg prints
    // keys with a space after the colon).
    std::string compact;
    // Dropping blanks lets the searches below use one fixed spelling. It also takes the spaces out
    // of the title: "My App" is reported as "MyApp".
    for (char c : tree.substr(0, at)) {
        if (c != ' ' && c != '\n') compact += c;
    }
    // Searching backwards gives the nearest box before the app id. The opening quote in the
    // pattern keeps keys such as "window_rect" from matching.
    const size_t rect = compact.rfind("\"rect\":");
    if (rect == std::string::npos) return Fail("no box for the window");
    if (!ParseInt(compact, rect, "x", &info->x) || !ParseInt(compact, rect, "y", &info->y) ||
        !ParseInt(compact, rect, "width", &info->width) || !ParseInt(compact, rect, "height", &info->height)) {
        return Fail("an unreadable box");
    }
    const size_t name = compact.rfind("\"name\":\"");
    info->title.clear();
    // A name before the box belongs to some other node, so the title then stays empty, as it does
    // when the name is null.
    if (name != std::string::npos && name > rect) {
        // 8 is the length of the pattern "name":" with its quotes, so the title starts right
        // behind it.
        const size_t start = name + 8;
        info->title = compact.substr(start, compact.find('"', start) - start);
    }
    return true;
}

bool WaitForWindow(const WaylandServer &server, const std::string &appId, double timeoutSeconds, WindowInfo *info)
{
    const double deadline = xh::Now() + timeoutSeconds;
    // A window can be in the tree before it has a size, so a width of 0 counts as not there yet.
    while (!FindWindow(server, appId, info) || info->width == 0) {
        if (xh::Now() > deadline) return Fail("no window of " + appId + " in time");
        xh::SleepMs(20);
    }
    return true;
}

// Answers from the list made when the input client connected; it does not ask the compositor
// again.
bool CompositorOffers(const WaylandServer &server, const std::string &interface)
{
    if (server.input == nullptr) return false;
    for (const std::string &offered : server.input->globals) {
        if (offered == interface) return true;
    }
    return false;
}

namespace {

void OnAnyGlobal(void *data, wl_registry *, uint32_t, const char *interface, uint32_t)
{
    // The pair holds the name looked for and whether it has been seen. Nothing is bound, as only
    // the announcement matters.
    auto *wanted = static_cast<std::pair<std::string, bool> *>(data);
    if (wanted->first == interface) wanted->second = true;
}

constexpr wl_registry_listener LOOK_LISTENER = {OnAnyGlobal, OnGlobalRemove};

}  // namespace

// Opens a short connection of its own, so it needs no WaylandServer and works for any compositor
// whose runtime folder and socket name are known. The return value says whether the question was
// answered; the answer itself is in *offered.
bool OffersGlobal(const std::string &runtimeDir, const std::string &socket, const std::string &interface,
                  bool *offered)
{
    wl_display *display = ConnectTo(runtimeDir + "/" + socket);
    if (display == nullptr) return Fail("cannot connect to the compositor");
    std::pair<std::string, bool> wanted{interface, false};
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &LOOK_LISTENER, &wanted);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    *offered = wanted.second;
    return answered || Fail("the compositor did not answer");
}

bool ReadPixels(const WaylandServer &server, int x, int y, int width, int height, RgbImage *image, double scale)
{
    const std::string path = server.runtimeDir.substr(0, server.runtimeDir.rfind('/')) + "/shot.ppm";
    // grim's form for a region, in logical coordinates: "10,20 300x200" is 300 wide and 200 high
    // with its corner at 10,20.
    const std::string box = std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" +
                            std::to_string(height);
    std::vector<std::string> argv = {"grim", "-g", box, "-t", "ppm"};
    // With a scale of 0 or less the option is left out and grim picks the scale itself.
    if (scale > 0) {
        char factor[32];
        std::snprintf(factor, sizeof factor, "%g", scale);
        argv.insert(argv.end(), {"-s", factor});
    }
    argv.push_back(path);
    if (!RunTool(argv, ClientEnvironment(server), nullptr)) return false;
    const std::string data = xh::ReadTextFile(path);
    int w = 0, h = 0, maximum = 0, consumed = 0;
    // %n stores how far the header reached and is not counted in the result, hence 3. No blank
    // follows the last number in the format, because it would also swallow pixel bytes that happen
    // to look like white space.
    if (std::sscanf(data.c_str(), "P6 %d %d %d%n", &w, &h, &maximum, &consumed) != 3 || maximum != 255) {
        return Fail("grim wrote no PPM image");
    }
    // Exactly one white space byte separates the header from the pixels. A header of P6, 300 200
    // and 255 on three lines gives consumed 14, so the pixels start at 15 and take 180000 bytes.
    const size_t start = static_cast<size_t>(consumed) + 1;
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 3;
    if (data.size() < start + bytes) return Fail("grim's image is cut short");
    // The image is touched only after every check has passed, so a failed read leaves the caller's
    // old one as it was.
    image->width = w;
    image->height = h;
    image->rgb.assign(data.begin() + static_cast<long>(start), data.begin() + static_cast<long>(start + bytes));
    return true;
}

bool PressKey(WaylandServer *server, uint32_t evdevKey)
{
    return SendKey(server, evdevKey, true);
}

bool ReleaseKey(WaylandServer *server, uint32_t evdevKey)
{
    return SendKey(server, evdevKey, false);
}

bool TapKey(WaylandServer *server, uint32_t evdevKey)
{
    return PressKey(server, evdevKey) && ReleaseKey(server, evdevKey);
}

namespace {

// The compositor takes a virtual keyboard's modifiers as the client states
// them, not from its keys: Shift goes down as a key and as a modifier.
bool Shift(WaylandServer *server, bool down)
{
    InputClient *client = server->input;
    // The modifier's index becomes a bit in the mask: index 0 gives 1, and 0 on release clears
    // every modifier.
    const xkb_mod_index_t shift = xkb_keymap_mod_get_index(client->keymap, XKB_MOD_NAME_SHIFT);
    if (down && !PressKey(server, KEY_LEFTSHIFT)) return false;
    zwp_virtual_keyboard_v1_modifiers(client->keyboard, down ? 1u << shift : 0u, 0, 0, 0);
    // Release mirrors the press: the modifier state is cleared first, then the key goes up.
    if (!down && !ReleaseKey(server, KEY_LEFTSHIFT)) return false;
    return Settle(server);
}

}  // namespace

// Shift goes down and up around each character that needs it. The text stops at the first
// character without a key, and what came before it has already been typed.
bool TypeText(WaylandServer *server, const std::string &text)
{
    if (server->input == nullptr) return Fail("no input client");
    for (char character : text) {
        uint32_t key = 0;
        bool shifted = false;
        if (!KeyForCharacter(*server->input, character, &key, &shifted)) {
            return Fail(std::string("no key types '") + character + "'");
        }
        if (shifted && !Shift(server, true)) return false;
        if (!TapKey(server, key)) return false;
        if (shifted && !Shift(server, false)) return false;
    }
    return true;
}

bool MovePointer(WaylandServer *server, int x, int y)
{
    if (server->input == nullptr || server->input->pointer == nullptr) return Fail("no virtual pointer");
    // The position is sent together with the size it is measured against, and the compositor maps
    // x out of width onto the output. Coordinates are therefore logical, whatever the scale.
    zwlr_virtual_pointer_v1_motion_absolute(server->input->pointer, Milliseconds(), static_cast<uint32_t>(x),
                                            static_cast<uint32_t>(y), static_cast<uint32_t>(server->width),
                                            static_cast<uint32_t>(server->height));
    // A frame closes a group of pointer events that belong together; the button events below end
    // with one as well.
    zwlr_virtual_pointer_v1_frame(server->input->pointer);
    return Settle(server);
}

namespace {

// Acts wherever the pointer is, so MovePointer comes first. Buttons are evdev codes such as
// BTN_LEFT, not X11's 1, 2, 3.
bool SendButton(WaylandServer *server, uint32_t button, bool down)
{
    if (server->input == nullptr || server->input->pointer == nullptr) return Fail("no virtual pointer");
    zwlr_virtual_pointer_v1_button(server->input->pointer, Milliseconds(), button,
                                   down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(server->input->pointer);
    return Settle(server);
}

}  // namespace

bool PressButton(WaylandServer *server, uint32_t evdevButton)
{
    return SendButton(server, evdevButton, true);
}

bool ReleaseButton(WaylandServer *server, uint32_t evdevButton)
{
    return SendButton(server, evdevButton, false);
}

}  // namespace wh

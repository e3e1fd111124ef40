/*
 * The objects on the accessibility bus: the AT-SPI interfaces Accessible,
 * Application, Component, Text and Action, served for every node of the tree
 * under /org/a11y/atspi/accessible from the module's last view.
 *
 * Nothing here changes the calculator: an action only queues a click through
 * the host, which the next frame's panel performs as a mouse click there.
 */
#include "a11y_limits.h"
#include "a11y_service.h"
#include "a11y_tree.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char *PATH_PREFIX = "/org/a11y/atspi/accessible";
constexpr const char *ROOT_PATH = "/org/a11y/atspi/accessible/root";
// Stands for "no object" in a reference, because a D-Bus object path may not be empty.
constexpr const char *NULL_PATH = "/org/a11y/atspi/null";

// AtspiCoordType and AtspiTextBoundaryType / AtspiTextGranularity.
constexpr uint32_t COORDS_SCREEN = 0;
// Both enumerations start with the character at 0, so the two constants are equal; TextAround
// still compares each request with the one its method takes.
constexpr uint32_t BOUNDARY_CHAR = 0;
constexpr uint32_t GRANULARITY_CHAR = 0;
// AtspiComponentLayer.
constexpr uint32_t LAYER_WIDGET = 3;
constexpr uint32_t LAYER_WINDOW = 7;

// One int per node, each holding its own index. The find callbacks hand sd-bus a pointer into this
// array, and sd-bus passes it to the handlers as their userdata, so the array has to outlive every
// bus connection.
int nodeIds[NODE_COUNT];

// Valid only where the interface was registered with a find callback. The cache object is
// registered with a null userdata, so its handler must not call this.
int NodeOf(void *userdata)
{
    return *static_cast<int *>(userdata);
}

// The node a path names: "root" or its number.
int NodeOfPath(const char *path)
{
    // The character after the prefix must be a slash, which refuses the bare prefix as well as a
    // longer word that merely begins with it.
    const size_t prefix = std::strlen(PATH_PREFIX);
    if (std::strncmp(path, PATH_PREFIX, prefix) != 0 || path[prefix] != '/') return -1;
    const char *tail = path + prefix + 1;
    if (std::strcmp(tail, "root") == 0) return NODE_APP;
    char *end = nullptr;
    const long id = std::strtol(tail, &end, 10);
    // The whole tail has to be a number: "7" gives node 7, while "7x" and an empty tail give -1. 0
    // is refused, and a number too large for a long comes back from strtol as LONG_MAX, which the
    // upper bound refuses.
    if (end == tail || *end != '\0' || id < 1 || id >= NODE_COUNT) return -1;
    return static_cast<int>(id);
}

// The unique name belongs to the bus, so the pointer is good only while the bus lives. If the bus
// has no name yet, the call fails and the initial value stays.
const char *OurName(sd_bus *bus)
{
    const char *name = "";
    sd_bus_get_unique_name(bus, &name);
    return name;
}

// Appends the (bus name, path) pair by which AT-SPI names an object. A negative id becomes the
// null reference, so callers can pass on the -1 of a search that found nothing. The application
// goes by "root" and every other node by its number, matching what NodeOfPath reads back.
int AppendReference(sd_bus_message *reply, int id)
{
    // The prefix is 26 characters long, so with the slash and the longest int of 11 characters the
    // path takes 38 and the terminator still fits.
    char path[64];
    if (id < 0) return sd_bus_message_append(reply, "(so)", "", NULL_PATH);
    if (id == NODE_APP) return sd_bus_message_append(reply, "(so)", OurName(sd_bus_message_get_bus(reply)), ROOT_PATH);
    std::snprintf(path, sizeof path, "%s/%d", PATH_PREFIX, id);
    return sd_bus_message_append(reply, "(so)", OurName(sd_bus_message_get_bus(reply)), path);
}

// The node's box in the asked coordinates: the screen's, or the window's.
A11yBox BoxIn(int id, uint32_t coords)
{
    A11yBox box = NodeBox(module.view, id);
    int x = 0, y = 0;
    // Boxes in the view count from the window's corner: one at 10,20 in a window placed at 100,50
    // becomes 110,70 on the screen. Any other coordinate type, and a screen request while the
    // place is unknown, gets the window's coordinates unchanged.
    if (coords == COORDS_SCREEN && WindowPlacementThisWait(module.host, &x, &y)) {
        box.x += x;
        box.y += y;
    }
    return box;
}

// The left and top edges belong to the box and the right and bottom ones do not, so a point on the
// border of two adjoining boxes lies in just one of them.
bool Inside(const A11yBox &box, int x, int y)
{
    return x >= box.x && y >= box.y && x < box.x + box.width && y < box.y + box.height;
}

//----------------------------------------------------------------------------------
// Where a node has which interface
//----------------------------------------------------------------------------------
bool HasText(int id)
{
    // TextOf tells only the entry from everything else, so a node added here would be served the
    // result's text until TextOf learns of it too.
    return id == NODE_ENTRY_ID || id == NODE_STATUS_ID;
}

// ActionDescription, KeyBindingOf and DoAction rely on this test: they expect a button or a
// swatch, with a panel and a cell that can be clicked.
bool HasAction(int id)
{
    return NodeAt(id).kind == NODE_BUTTON || NodeAt(id).kind == NODE_SWATCH;
}

// The common part of the find callbacks. sd-bus calls them with the object's path before it runs a
// handler; 0 means that the interface does not exist at that path, so the client gets an error and
// the handler is not run. A null has accepts every node.
int FindNode(const char *path, void **found, bool (*has)(int))
{
    const int id = NodeOfPath(path);
    if (id < 0 || (has != nullptr && !has(id))) return 0;
    *found = &nodeIds[id];
    return 1;
}

int FindAny(sd_bus *, const char *path, const char *, void *, void **found, sd_bus_error *)
{
    return FindNode(path, found, nullptr);
}

// This test and the one in FindComponent are opposites, so each node has exactly one of the two
// interfaces. GetInterfaces makes the same choice and has to change along with them.
int FindApplication(sd_bus *, const char *path, const char *, void *, void **found, sd_bus_error *)
{
    return FindNode(path, found, [](int id) { return id == NODE_APP; });
}

int FindComponent(sd_bus *, const char *path, const char *, void *, void **found, sd_bus_error *)
{
    return FindNode(path, found, [](int id) { return id != NODE_APP; });
}

int FindText(sd_bus *, const char *path, const char *, void *, void **found, sd_bus_error *)
{
    return FindNode(path, found, HasText);
}

int FindAction(sd_bus *, const char *path, const char *, void *, void **found, sd_bus_error *)
{
    return FindNode(path, found, HasAction);
}

// Lists the paths for introspection, whether or not a node is showing. sd-bus takes over the list
// and its strings and frees them, so both must come from the heap.
int EnumerateNodes(sd_bus *, const char *, void *, char ***nodes, sd_bus_error *)
{
    // The extra zeroed entry is the null that ends the list.
    char **list = static_cast<char **>(std::calloc(NODE_COUNT + 1, sizeof(char *)));
    if (list == nullptr) return -ENOMEM;
    for (int id = 0; id < NODE_COUNT; ++id) {
        char path[64];
        if (id == NODE_APP) std::snprintf(path, sizeof path, "%s", ROOT_PATH);
        else std::snprintf(path, sizeof path, "%s/%d", PATH_PREFIX, id);
        list[id] = strdup(path);
    }
    *nodes = list;
    return 1;
}

//----------------------------------------------------------------------------------
// org.a11y.atspi.Accessible
//----------------------------------------------------------------------------------
int GetName(sd_bus *, const char *, const char *, const char *, sd_bus_message *reply, void *data, sd_bus_error *)
{
    char buffer[64];
    // Appending copies the string into the message, so a name written to the local buffer may go
    // out of scope here.
    return sd_bus_message_append(reply, "s", NodeName(module.view, NodeOf(data), buffer, sizeof buffer));
}

int GetDescription(sd_bus *, const char *, const char *, const char *, sd_bus_message *reply, void *data, sd_bus_error *)
{
    return sd_bus_message_append(reply, "s", NodeDescription(module.view, NodeOf(data), module.resultHolder));
}

int GetParent(sd_bus *, const char *, const char *, const char *, sd_bus_message *reply, void *data, sd_bus_error *)
{
    const int id = NodeOf(data);
    // The application's parent lives in the registry's process: it is the reference that the
    // answer to Embed brought, kept in the module's state. Until that answer comes, and again
    // after ForgetRegistration, the stored name is empty and the null reference goes out.
    if (id == NODE_APP) {
        if (module.parentName[0] == '\0') return sd_bus_message_append(reply, "(so)", "", NULL_PATH);
        return sd_bus_message_append(reply, "(so)", module.parentName, module.parentPath);
    }
    return AppendReference(reply, NodeParent(module.view, id));
}

int GetChildCount(sd_bus *, const char *, const char *, const char *, sd_bus_message *reply, void *data, sd_bus_error *)
{
    return sd_bus_message_append(reply, "i", NodeChildCount(module.view, NodeOf(data)));
}

int GetLocaleProperty(sd_bus *, const char *, const char *, const char *, sd_bus_message *reply, void *, sd_bus_error *)
{
    return sd_bus_message_append(reply, "s", "C");
}

// Gives each node an identifier built from its number, such as "node-7", which stays the same
// whatever the view shows.
int GetAccessibleId(sd_bus *, const char *, const char *, const char *, sd_bus_message *reply, void *data, sd_bus_error *)
{
    char id[32];
    std::snprintf(id, sizeof id, "node-%d", NodeOf(data));
    return sd_bus_message_append(reply, "s", id);
}

// Replies with one reference, which takes a message built by hand because AppendReference writes
// into an open message. A negative return makes sd-bus answer the client with an error, so
// failures are simply passed up.
int GetChildAtIndex(sd_bus_message *call, void *data, sd_bus_error *)
{
    int index = 0;
    int r = sd_bus_message_read(call, "i", &index);
    if (r < 0) return r;
    sd_bus_message *reply = nullptr;
    r = sd_bus_message_new_method_return(call, &reply);
    if (r < 0) return r;
    r = AppendReference(reply, NodeChild(module.view, NodeOf(data), index));
    // With a null bus, sd_bus_send uses the bus the message was made for, here the one the call
    // came in on.
    if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

int GetChildren(sd_bus_message *call, void *data, sd_bus_error *)
{
    const int id = NodeOf(data), count = NodeChildCount(module.view, id);
    sd_bus_message *reply = nullptr;
    int r = sd_bus_message_new_method_return(call, &reply);
    if (r < 0) return r;
    r = sd_bus_message_open_container(reply, 'a', "(so)");
    // The first failure ends the loop and skips the steps after it, but the message is still
    // released below. A node without children gets an array that is opened and closed empty, which
    // the signature requires.
    for (int i = 0; r >= 0 && i < count; ++i) r = AppendReference(reply, NodeChild(module.view, id, i));
    if (r >= 0) r = sd_bus_message_close_container(reply);
    if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

int GetIndexInParent(sd_bus_message *call, void *data, sd_bus_error *)
{
    const int id = NodeOf(data);
    return sd_bus_reply_method_return(call, "i", NodeIndexInParent(module.view, id));
}

int GetRelationSet(sd_bus_message *call, void *, sd_bus_error *)
{
    // In sd-bus's variable arguments an array begins with its number of elements, so this 0 means
    // an empty array and not a value in it. The other empty arrays here are written the same way.
    return sd_bus_reply_method_return(call, "a(ua(so))", 0);
}

int GetRole(sd_bus_message *call, void *data, sd_bus_error *)
{
    return sd_bus_reply_method_return(call, "u", NodeRole(NodeOf(data)));
}

// Also serves GetLocalizedRoleName, so both methods give the same, untranslated name.
int GetRoleName(sd_bus_message *call, void *data, sd_bus_error *)
{
    return sd_bus_reply_method_return(call, "s", NodeRoleName(NodeOf(data)));
}

int GetState(sd_bus_message *call, void *data, sd_bus_error *)
{
    uint32_t states[2];
    NodeStates(module.view, NodeOf(data), states);
    // The 2 is the array's length, followed by its two words: AT-SPI sends the set of states as 64
    // bits split over two 32-bit integers.
    return sd_bus_reply_method_return(call, "au", 2, states[0], states[1]);
}

int GetAttributes(sd_bus_message *call, void *data, sd_bus_error *)
{
    // Marks the status bar as a polite live region, so that a screen reader may announce a new
    // result once it has finished speaking, without the focus moving there. The 2 counts the
    // pairs, not the strings.
    if (NodeOf(data) == NODE_STATUS_ID) {
        return sd_bus_reply_method_return(call, "a{ss}", 2, "live", "polite", "container-live", "polite");
    }
    return sd_bus_reply_method_return(call, "a{ss}", 0);
}

int GetApplication(sd_bus_message *call, void *, sd_bus_error *)
{
    sd_bus_message *reply = nullptr;
    int r = sd_bus_message_new_method_return(call, &reply);
    if (r < 0) return r;
    r = AppendReference(reply, NODE_APP);
    if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

// Tells a client which interfaces it may call on the node. The list has to agree with the find
// callbacks: an interface named here but refused there would answer with an error, and one left
// out would probably go unused.
int GetInterfaces(sd_bus_message *call, void *data, sd_bus_error *)
{
    const int id = NodeOf(data);
    // Four entries are the most a node can get: two unconditional ones, then Text and Action.
    const char *names[4];
    int count = 0;
    names[count++] = "org.a11y.atspi.Accessible";
    names[count++] = id == NODE_APP ? "org.a11y.atspi.Application" : "org.a11y.atspi.Component";
    if (HasText(id)) names[count++] = "org.a11y.atspi.Text";
    if (HasAction(id)) names[count++] = "org.a11y.atspi.Action";
    sd_bus_message *reply = nullptr;
    int r = sd_bus_message_new_method_return(call, &reply);
    if (r < 0) return r;
    r = sd_bus_message_open_container(reply, 'a', "s");
    for (int i = 0; r >= 0 && i < count; ++i) r = sd_bus_message_append(reply, "s", names[i]);
    if (r >= 0) r = sd_bus_message_close_container(reply);
    if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

// sd-bus compares a call's arguments with the input signature before it runs the handler, and the
// handler has to reply with the output signature. A change to a signature therefore has to be made
// both here and in the handler's read and reply strings.
const sd_bus_vtable ACCESSIBLE_VTABLE[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Name", "s", GetName, 0, 0),
    SD_BUS_PROPERTY("Description", "s", GetDescription, 0, 0),
    SD_BUS_PROPERTY("Parent", "(so)", GetParent, 0, 0),
    SD_BUS_PROPERTY("ChildCount", "i", GetChildCount, 0, 0),
    SD_BUS_PROPERTY("Locale", "s", GetLocaleProperty, 0, 0),
    SD_BUS_PROPERTY("AccessibleId", "s", GetAccessibleId, 0, 0),
    SD_BUS_METHOD("GetChildAtIndex", "i", "(so)", GetChildAtIndex, 0),
    SD_BUS_METHOD("GetChildren", "", "a(so)", GetChildren, 0),
    SD_BUS_METHOD("GetIndexInParent", "", "i", GetIndexInParent, 0),
    SD_BUS_METHOD("GetRelationSet", "", "a(ua(so))", GetRelationSet, 0),
    SD_BUS_METHOD("GetRole", "", "u", GetRole, 0),
    SD_BUS_METHOD("GetRoleName", "", "s", GetRoleName, 0),
    SD_BUS_METHOD("GetLocalizedRoleName", "", "s", GetRoleName, 0),
    SD_BUS_METHOD("GetState", "", "au", GetState, 0),
    SD_BUS_METHOD("GetAttributes", "", "a{ss}", GetAttributes, 0),
    SD_BUS_METHOD("GetApplication", "", "(so)", GetApplication, 0),
    SD_BUS_METHOD("GetInterfaces", "", "as", GetInterfaces, 0),
    SD_BUS_VTABLE_END,
};

//----------------------------------------------------------------------------------
// org.a11y.atspi.Application
//----------------------------------------------------------------------------------
int GetToolkitName(sd_bus *, const char *, const char *, const char *, sd_bus_message *reply, void *, sd_bus_error *)
{
    return sd_bus_message_append(reply, "s", "calculator");
}

int GetVersion(sd_bus *, const char *, const char *, const char *, sd_bus_message *reply, void *, sd_bus_error *)
{
    return sd_bus_message_append(reply, "s", "1.0");
}

int GetAtspiVersion(sd_bus *, const char *, const char *, const char *, sd_bus_message *reply, void *, sd_bus_error *)
{
    return sd_bus_message_append(reply, "s", "2.1");
}

int GetId(sd_bus *, const char *, const char *, const char *, sd_bus_message *reply, void *, sd_bus_error *)
{
    return sd_bus_message_append(reply, "i", module.applicationId);
}

// The Id is the one property a client can write: the registry numbers its applications through it.
// The number is kept in the module's state, and GetId gives it back.
int SetId(sd_bus *, const char *, const char *, const char *, sd_bus_message *value, void *, sd_bus_error *)
{
    return sd_bus_message_read(value, "i", &module.applicationId);
}

// Takes the locale category as its argument but leaves it unread, since the answer is the same for
// every category.
int GetLocale(sd_bus_message *call, void *, sd_bus_error *)
{
    return sd_bus_reply_method_return(call, "s", "C");
}

int GetApplicationBusAddress(sd_bus_message *call, void *, sd_bus_error *)
{
    return sd_bus_reply_method_return(call, "s", "");
}

const sd_bus_vtable APPLICATION_VTABLE[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("ToolkitName", "s", GetToolkitName, 0, 0),
    SD_BUS_PROPERTY("Version", "s", GetVersion, 0, 0),
    SD_BUS_PROPERTY("AtspiVersion", "s", GetAtspiVersion, 0, 0),
    SD_BUS_WRITABLE_PROPERTY("Id", "i", GetId, SetId, 0, 0),
    SD_BUS_METHOD("GetLocale", "u", "s", GetLocale, 0),
    SD_BUS_METHOD("GetApplicationBusAddress", "", "s", GetApplicationBusAddress, 0),
    SD_BUS_VTABLE_END,
};

//----------------------------------------------------------------------------------
// org.a11y.atspi.Component
//----------------------------------------------------------------------------------
int Contains(sd_bus_message *call, void *data, sd_bus_error *)
{
    int x = 0, y = 0;
    uint32_t coords = 0;
    const int r = sd_bus_message_read(call, "iiu", &x, &y, &coords);
    if (r < 0) return r;
    // The point is in the coordinates the client named, so the box is converted to the same ones
    // before the two are compared.
    return sd_bus_reply_method_return(call, "b", Inside(BoxIn(NodeOf(data), coords), x, y));
}

// Looks through the direct children only and takes the first one that is showing and holds the
// point; a client goes deeper by asking that child in turn. When none fits, hit stays -1 and the
// null reference is sent, also when the point lies in the node itself.
int GetAccessibleAtPoint(sd_bus_message *call, void *data, sd_bus_error *)
{
    int x = 0, y = 0;
    uint32_t coords = 0;
    int r = sd_bus_message_read(call, "iiu", &x, &y, &coords);
    if (r < 0) return r;
    const int id = NodeOf(data), count = NodeChildCount(module.view, id);
    int hit = -1;
    for (int i = 0; i < count && hit < 0; ++i) {
        const int child = NodeChild(module.view, id, i);
        // In screen coordinates each box needs the window's place, which the host is asked for at
        // most once a wait, however many children are tried.
        if (NodeShowing(module.view, child) && Inside(BoxIn(child, coords), x, y)) hit = child;
    }
    sd_bus_message *reply = nullptr;
    r = sd_bus_message_new_method_return(call, &reply);
    if (r < 0) return r;
    r = AppendReference(reply, hit);
    if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

int GetExtents(sd_bus_message *call, void *data, sd_bus_error *)
{
    uint32_t coords = 0;
    const int r = sd_bus_message_read(call, "u", &coords);
    if (r < 0) return r;
    const A11yBox box = BoxIn(NodeOf(data), coords);
    // Component sends the box as one struct, "(iiii)", whereas the Text methods send four separate
    // integers, "iiii". The two are different D-Bus types and cannot be swapped.
    return sd_bus_reply_method_return(call, "(iiii)", box.x, box.y, box.width, box.height);
}

int GetPosition(sd_bus_message *call, void *data, sd_bus_error *)
{
    uint32_t coords = 0;
    const int r = sd_bus_message_read(call, "u", &coords);
    if (r < 0) return r;
    const A11yBox box = BoxIn(NodeOf(data), coords);
    return sd_bus_reply_method_return(call, "ii", box.x, box.y);
}

// A size is the same in every coordinate type, so the box is taken from the view without asking
// for the window's place.
int GetSize(sd_bus_message *call, void *data, sd_bus_error *)
{
    const A11yBox box = NodeBox(module.view, NodeOf(data));
    return sd_bus_reply_method_return(call, "ii", box.width, box.height);
}

int GetLayer(sd_bus_message *call, void *data, sd_bus_error *)
{
    return sd_bus_reply_method_return(call, "u", NodeOf(data) == NODE_FRAME_ID ? LAYER_WINDOW : LAYER_WIDGET);
}

int GetMDIZOrder(sd_bus_message *call, void *, sd_bus_error *)
{
    return sd_bus_reply_method_return(call, "n", static_cast<int16_t>(0));
}

// Refuses each request, because the focus follows the panel shown (see FocusNode) and is not a
// client's to move.
int GrabFocus(sd_bus_message *call, void *, sd_bus_error *)
{
    return sd_bus_reply_method_return(call, "b", false);
}

int GetAlpha(sd_bus_message *call, void *, sd_bus_error *)
{
    return sd_bus_reply_method_return(call, "d", 1.0);
}

const sd_bus_vtable COMPONENT_VTABLE[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Contains", "iiu", "b", Contains, 0),
    SD_BUS_METHOD("GetAccessibleAtPoint", "iiu", "(so)", GetAccessibleAtPoint, 0),
    SD_BUS_METHOD("GetExtents", "u", "(iiii)", GetExtents, 0),
    SD_BUS_METHOD("GetPosition", "u", "ii", GetPosition, 0),
    SD_BUS_METHOD("GetSize", "", "ii", GetSize, 0),
    SD_BUS_METHOD("GetLayer", "", "u", GetLayer, 0),
    SD_BUS_METHOD("GetMDIZOrder", "", "n", GetMDIZOrder, 0),
    SD_BUS_METHOD("GrabFocus", "", "b", GrabFocus, 0),
    SD_BUS_METHOD("GetAlpha", "", "d", GetAlpha, 0),
    SD_BUS_VTABLE_END,
};

//----------------------------------------------------------------------------------
// org.a11y.atspi.Text: the expression (with its caret) and the result
//----------------------------------------------------------------------------------
const char *TextOf(int id)
{
    return id == NODE_ENTRY_ID ? module.view.expression : module.view.result;
}

// Counts bytes, as all offsets here do; they match characters as long as the texts are ASCII. Both
// texts must end in a null within their arrays.
int LengthOf(int id)
{
    return static_cast<int>(std::strlen(TextOf(id)));
}

// The text from start to end (-1: the end), clamped to the text.
int ReplyRange(sd_bus_message *call, int id, int start, int end, bool withOffsets)
{
    ClampRangeToText(LengthOf(id), &start, &end);
    // Large enough for either text: the expression has at most 1000 characters and a terminator,
    // and the result's array is smaller. The clamping above keeps the copied range within the
    // text.
    char piece[A11Y_EXPRESSION_SIZE];
    std::memcpy(piece, TextOf(id) + start, static_cast<size_t>(end - start));
    piece[end - start] = '\0';
    // The offsets sent are the clamped ones, so they describe the piece that was really returned
    // and not the range that was asked for.
    if (withOffsets) return sd_bus_reply_method_return(call, "sii", piece, start, end);
    return sd_bus_reply_method_return(call, "s", piece);
}

int GetCharacterCount(sd_bus *, const char *, const char *, const char *, sd_bus_message *reply, void *data, sd_bus_error *)
{
    return sd_bus_message_append(reply, "i", LengthOf(NodeOf(data)));
}

int GetCaretOffset(sd_bus *, const char *, const char *, const char *, sd_bus_message *reply, void *data, sd_bus_error *)
{
    // Only the entry has a caret; the result reports -1.
    return sd_bus_message_append(reply, "i", NodeOf(data) == NODE_ENTRY_ID ? module.view.caret : -1);
}

int GetText(sd_bus_message *call, void *data, sd_bus_error *)
{
    int start = 0, end = 0;
    const int r = sd_bus_message_read(call, "ii", &start, &end);
    if (r < 0) return r;
    return ReplyRange(call, NodeOf(data), start, end, false);
}

int SetCaretOffset(sd_bus_message *call, void *, sd_bus_error *)
{
    return sd_bus_reply_method_return(call, "b", false);
}

// The one line holds everything: a character boundary gives the character,
// every other boundary the whole text.
int TextAround(sd_bus_message *call, void *data, int step, bool granularity)
{
    int offset = 0;
    uint32_t unit = 0;
    const int r = sd_bus_message_read(call, "iu", &offset, &unit);
    if (r < 0) return r;
    const int id = NodeOf(data);
    const bool byChar = granularity ? unit == GRANULARITY_CHAR : unit == BOUNDARY_CHAR;
    // As the line is the only unit there is, nothing comes before or after it: step 0 sends the
    // whole text, where -1 is clamped to its end, and the other steps send an empty range at 0.
    if (!byChar) return step == 0 ? ReplyRange(call, id, 0, -1, true) : ReplyRange(call, id, 0, 0, true);
    int at = 0;
    // An offset outside the text is no error: the client gets an empty piece with both offsets 0.
    // In "12+3", offset 3 with step 1 leads to 4, which is already outside.
    if (!StepWithinText(offset, step, LengthOf(id), &at)) return sd_bus_reply_method_return(call, "sii", "", 0, 0);
    return ReplyRange(call, id, at, at + 1, true);
}

int GetTextAtOffset(sd_bus_message *call, void *data, sd_bus_error *)
{
    return TextAround(call, data, 0, false);
}

int GetTextBeforeOffset(sd_bus_message *call, void *data, sd_bus_error *)
{
    return TextAround(call, data, -1, false);
}

int GetTextAfterOffset(sd_bus_message *call, void *data, sd_bus_error *)
{
    return TextAround(call, data, 1, false);
}

int GetStringAtOffset(sd_bus_message *call, void *data, sd_bus_error *)
{
    return TextAround(call, data, 0, true);
}

int GetCharacterAtOffset(sd_bus_message *call, void *data, sd_bus_error *)
{
    int offset = 0;
    const int r = sd_bus_message_read(call, "i", &offset);
    if (r < 0) return r;
    const int id = NodeOf(data);
    // The cast keeps a byte above 127 from turning negative when char is signed. An offset outside
    // the text gives 0, and a "7" gives 55.
    const int character = offset >= 0 && offset < LengthOf(id) ? static_cast<unsigned char>(TextOf(id)[offset]) : 0;
    return sd_bus_reply_method_return(call, "i", character);
}

// A character's box; the result's characters share the status bar's box.
A11yBox CharacterBox(int id, int offset, uint32_t coords)
{
    A11yBox box{};
    // The host knows only the expression's characters. When it has no box for the offset, the
    // whole node's box is used instead; BoxIn has already moved that one to the asked coordinates,
    // so it must not go through the shift below.
    if (id != NODE_ENTRY_ID || !module.host->characterBox(offset, &box)) return BoxIn(id, coords);
    int x = 0, y = 0;
    if (coords == COORDS_SCREEN && WindowPlacementThisWait(module.host, &x, &y)) {
        box.x += x;
        box.y += y;
    }
    return box;
}

// What CharacterBoxOf needs besides the offset, passed through the search's context pointer. It
// lives on the stack of GetOffsetAtPoint, which is long enough because the search is over before
// that returns.
struct CharacterQuery {
    int id;
    uint32_t coords;
};

A11yBox CharacterBoxOf(int offset, void *context)
{
    const CharacterQuery &query = *static_cast<const CharacterQuery *>(context);
    return CharacterBox(query.id, offset, query.coords);
}

int GetCharacterExtents(sd_bus_message *call, void *data, sd_bus_error *)
{
    int offset = 0;
    uint32_t coords = 0;
    const int r = sd_bus_message_read(call, "iu", &offset, &coords);
    if (r < 0) return r;
    const A11yBox box = CharacterBox(NodeOf(data), offset, coords);
    return sd_bus_reply_method_return(call, "iiii", box.x, box.y, box.width, box.height);
}

int GetRangeExtents(sd_bus_message *call, void *data, sd_bus_error *)
{
    int start = 0, end = 0;
    uint32_t coords = 0;
    const int r = sd_bus_message_read(call, "iiu", &start, &end, &coords);
    if (r < 0) return r;
    const int id = NodeOf(data);
    const A11yBox first = CharacterBox(id, start, coords);
    // The end is exclusive, so the last character is the one before it. For 2 to 5 that is
    // character 4: if character 2 starts at 30 and character 4 at 50 with width 10, the range is
    // 50 + 10 - 30 = 30 wide. An empty range gives the box of the character at start.
    const A11yBox last = CharacterBox(id, end > start ? end - 1 : start, coords);
    return sd_bus_reply_method_return(call, "iiii", first.x, first.y, last.x + last.width - first.x, first.height);
}

int GetOffsetAtPoint(sd_bus_message *call, void *data, sd_bus_error *)
{
    int x = 0, y = 0;
    uint32_t coords = 0;
    const int r = sd_bus_message_read(call, "iiu", &x, &y, &coords);
    if (r < 0) return r;
    CharacterQuery query{NodeOf(data), coords};
    // In the result all characters share one box, so the search ends at the first: any point in
    // the status bar gives 0, and a point outside it gives -1. An empty text gives -1 without
    // looking up a box.
    return sd_bus_reply_method_return(call, "i", OffsetAtPoint(LengthOf(query.id), x, y, CharacterBoxOf, &query));
}

int GetNSelections(sd_bus_message *call, void *, sd_bus_error *)
{
    return sd_bus_reply_method_return(call, "i", 0);
}

// There is no selection, so every number asked for gets the empty range 0 to 0, in line with the
// count of 0 from GetNSelections.
int GetSelection(sd_bus_message *call, void *, sd_bus_error *)
{
    return sd_bus_reply_method_return(call, "ii", 0, 0);
}

// Serves AddSelection, RemoveSelection and SetSelection alike; their arguments differ, but none is
// read.
int RefuseSelection(sd_bus_message *call, void *, sd_bus_error *)
{
    return sd_bus_reply_method_return(call, "b", false);
}

// The first 0 is the number of attributes, and the two integers after it are the range they hold
// for: one run without attributes from 0 to the end of the text. GetAttributeRun shares this
// answer.
int GetTextAttributes(sd_bus_message *call, void *data, sd_bus_error *)
{
    return sd_bus_reply_method_return(call, "a{ss}ii", 0, 0, LengthOf(NodeOf(data)));
}

int GetDefaultAttributes(sd_bus_message *call, void *, sd_bus_error *)
{
    return sd_bus_reply_method_return(call, "a{ss}", 0);
}

int GetAttributeValue(sd_bus_message *call, void *, sd_bus_error *)
{
    return sd_bus_reply_method_return(call, "s", "");
}

const sd_bus_vtable TEXT_VTABLE[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("CharacterCount", "i", GetCharacterCount, 0, 0),
    SD_BUS_PROPERTY("CaretOffset", "i", GetCaretOffset, 0, 0),
    SD_BUS_METHOD("GetText", "ii", "s", GetText, 0),
    SD_BUS_METHOD("SetCaretOffset", "i", "b", SetCaretOffset, 0),
    SD_BUS_METHOD("GetTextBeforeOffset", "iu", "sii", GetTextBeforeOffset, 0),
    SD_BUS_METHOD("GetTextAtOffset", "iu", "sii", GetTextAtOffset, 0),
    SD_BUS_METHOD("GetTextAfterOffset", "iu", "sii", GetTextAfterOffset, 0),
    SD_BUS_METHOD("GetStringAtOffset", "iu", "sii", GetStringAtOffset, 0),
    SD_BUS_METHOD("GetCharacterAtOffset", "i", "i", GetCharacterAtOffset, 0),
    SD_BUS_METHOD("GetAttributeValue", "is", "s", GetAttributeValue, 0),
    SD_BUS_METHOD("GetAttributes", "i", "a{ss}ii", GetTextAttributes, 0),
    SD_BUS_METHOD("GetDefaultAttributes", "", "a{ss}", GetDefaultAttributes, 0),
    SD_BUS_METHOD("GetDefaultAttributeSet", "", "a{ss}", GetDefaultAttributes, 0),
    SD_BUS_METHOD("GetAttributeRun", "ib", "a{ss}ii", GetTextAttributes, 0),
    SD_BUS_METHOD("GetCharacterExtents", "iu", "iiii", GetCharacterExtents, 0),
    SD_BUS_METHOD("GetRangeExtents", "iiu", "iiii", GetRangeExtents, 0),
    SD_BUS_METHOD("GetOffsetAtPoint", "iiu", "i", GetOffsetAtPoint, 0),
    SD_BUS_METHOD("GetNSelections", "", "i", GetNSelections, 0),
    SD_BUS_METHOD("GetSelection", "i", "ii", GetSelection, 0),
    SD_BUS_METHOD("AddSelection", "ii", "b", RefuseSelection, 0),
    SD_BUS_METHOD("RemoveSelection", "i", "b", RefuseSelection, 0),
    SD_BUS_METHOD("SetSelection", "iii", "b", RefuseSelection, 0),
    SD_BUS_VTABLE_END,
};

//----------------------------------------------------------------------------------
// org.a11y.atspi.Action: one "click" on each button and swatch
//----------------------------------------------------------------------------------
const char *ActionDescription(int id)
{
    return NodeAt(id).kind == NODE_SWATCH ? "Applies this theme" : "Performs this button's action";
}

// Only buttons have a key binding; a swatch sends an empty string.
const char *KeyBindingOf(int id)
{
    return NodeAt(id).kind == NODE_BUTTON ? ButtonKeyBinding(NodeAt(id).cell) : "";
}

int GetNActions(sd_bus *, const char *, const char *, const char *, sd_bus_message *reply, void *, sd_bus_error *)
{
    return sd_bus_message_append(reply, "i", 1);
}

// Reads the action index; only 0 exists.
int ReadAction(sd_bus_message *call, bool *valid)
{
    // Starts as an index that does not exist, so a failed read cannot pass for the valid action 0.
    int index = -1;
    const int r = sd_bus_message_read(call, "i", &index);
    *valid = index == 0;
    return r;
}

int GetActionName(sd_bus_message *call, void *, sd_bus_error *)
{
    bool valid = false;
    const int r = ReadAction(call, &valid);
    if (r < 0) return r;
    // An unknown index is answered with an empty name and not with a D-Bus error, which is kept
    // for arguments that cannot be read.
    return sd_bus_reply_method_return(call, "s", valid ? "click" : "");
}

int GetActionDescription(sd_bus_message *call, void *data, sd_bus_error *)
{
    bool valid = false;
    const int r = ReadAction(call, &valid);
    if (r < 0) return r;
    return sd_bus_reply_method_return(call, "s", valid ? ActionDescription(NodeOf(data)) : "");
}

int GetKeyBinding(sd_bus_message *call, void *data, sd_bus_error *)
{
    bool valid = false;
    const int r = ReadAction(call, &valid);
    if (r < 0) return r;
    return sd_bus_reply_method_return(call, "s", valid ? KeyBindingOf(NodeOf(data)) : "");
}

int GetActions(sd_bus_message *call, void *data, sd_bus_error *)
{
    const int id = NodeOf(data);
    // The 1 is the number of entries and the three strings are the fields of that entry: name,
    // description and key binding. The name has to match the one GetActionName gives for index 0.
    return sd_bus_reply_method_return(call, "a(sss)", 1, "click", ActionDescription(id), KeyBindingOf(id));
}

int DoAction(sd_bus_message *call, void *data, sd_bus_error *)
{
    bool valid = false;
    const int r = ReadAction(call, &valid);
    if (r < 0) return r;
    const TreeNode &node = NodeAt(NodeOf(data));
    // An index other than 0 stops before the host is called, so nothing is clicked. True means
    // that the click was queued for the next frame, not that it has had its effect; the host
    // returns false when the node's panel is not shown.
    const bool done = valid && module.host->click(node.panel, node.cell);
    return sd_bus_reply_method_return(call, "b", done);
}

const sd_bus_vtable ACTION_VTABLE[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("NActions", "i", GetNActions, 0, 0),
    SD_BUS_METHOD("GetDescription", "i", "s", GetActionDescription, 0),
    SD_BUS_METHOD("GetName", "i", "s", GetActionName, 0),
    SD_BUS_METHOD("GetLocalizedName", "i", "s", GetActionName, 0),
    SD_BUS_METHOD("GetKeyBinding", "i", "s", GetKeyBinding, 0),
    SD_BUS_METHOD("GetActions", "", "a(sss)", GetActions, 0),
    SD_BUS_METHOD("DoAction", "i", "b", DoAction, 0),
    SD_BUS_VTABLE_END,
};

//----------------------------------------------------------------------------------
// org.a11y.atspi.Cache: empty, so a client asks each object itself
//----------------------------------------------------------------------------------
int GetItems(sd_bus_message *call, void *, sd_bus_error *)
{
    return sd_bus_reply_method_return(call, "a((so)(so)(so)iiassusau)", 0);
}

// The signals are declared so that introspection lists them; declaring them sends nothing.
const sd_bus_vtable CACHE_VTABLE[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetItems", "", "a((so)(so)(so)iiassusau)", GetItems, 0),
    SD_BUS_SIGNAL("AddAccessible", "((so)(so)(so)iiassusau)", 0),
    SD_BUS_SIGNAL("RemoveAccessible", "(so)", 0),
    SD_BUS_VTABLE_END,
};

}  // namespace

// Connect calls this before it asks to be embedded, so the objects can answer as soon as the
// registry knows of them. False means that something could not be registered; Connect then
// releases the bus, and the registrations made so far go with it.
bool AddObjects(sd_bus *bus)
{
    for (int id = 0; id < NODE_COUNT; ++id) nodeIds[id] = id;
    struct Part {
        const char *interface;
        const sd_bus_vtable *vtable;
        sd_bus_object_find_t find;
    };
    // This array may be local because its entries are only pointers: the vtables they point to,
    // which sd-bus keeps using, are static.
    const Part parts[] = {
        {"org.a11y.atspi.Accessible", ACCESSIBLE_VTABLE, FindAny},
        {"org.a11y.atspi.Application", APPLICATION_VTABLE, FindApplication},
        {"org.a11y.atspi.Component", COMPONENT_VTABLE, FindComponent},
        {"org.a11y.atspi.Text", TEXT_VTABLE, FindText},
        {"org.a11y.atspi.Action", ACTION_VTABLE, FindAction},
    };
    for (const Part &part : parts) {
        // A fallback vtable serves every path below the prefix, so one registration per interface
        // covers all nodes, and the find callback decides which of them have it. With a null slot
        // the registration lasts as long as the bus.
        if (sd_bus_add_fallback_vtable(bus, nullptr, PATH_PREFIX, part.interface, part.vtable, part.find, nullptr) < 0) {
            return false;
        }
    }
    return sd_bus_add_object_vtable(bus, nullptr, "/org/a11y/atspi/cache", "org.a11y.atspi.Cache", CACHE_VTABLE, nullptr) >= 0 &&
           sd_bus_add_node_enumerator(bus, nullptr, PATH_PREFIX, EnumerateNodes, nullptr) >= 0;
}

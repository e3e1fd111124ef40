/*
 * The clipboard and the primary selection on Wayland.
 */
#include "wayland_selection.h"

#include "core_selection.h"
#include "raylib.h"
#include "wayland_state.h"

#include "primary-selection-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// Offers one text to other clients as both the clipboard and the primary selection, and fetches
// theirs for a paste. WaylandSelectionGlobal binds the managers, then WaylandSelectionOpen makes
// the devices, whose events keep the current offers in `selections`. WaylandRequestSelection
// answers from our own text while we hold the selection; otherwise it opens a pipe that
// WaylandPasteReadable drains and WaylandSelectionTick times out. The finished text goes to
// CorePasteEvent. The two protocols have separate handlers but share the text, the pipe and the
// type ranking.
constexpr double UNANSWERED_SECONDS = 1.0;
// Far past what the expression can take, which is refused whole anyway.
constexpr size_t LONGEST_PASTE = 65536;
// The order is the preference: an owner announcing STRING and then text/plain is asked for
// text/plain, index 2 winning over 3. Our own sources announce the whole list.
constexpr const char *OFFERED_TYPES[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "STRING", "TEXT"};

// What an offer's owner can give, best first; -1: nothing textual.
struct OfferTypes {
    // Also the index of the name to ask for in OFFERED_TYPES.
    int best;
};

// A descriptor of 0 or more is what makes a paste count as in flight; the text gathers here until
// end of file.
struct PasteInFlight {
    int fd;  // -1: none
    // Set when the pipe opens and not moved by arriving bytes, so an owner still sending is timed
    // by it as well.
    double since;
    std::string text;
};

// A kept offer owns a heap OfferTypes through its user data, so offers have to go through their
// Destroy function here.
struct WaylandSelections {
    wl_data_device_manager *dataManager;
    wl_data_device *dataDevice;
    // Non-null while the clipboard is ours; WaylandRequestSelection relies on that to answer from
    // `text`.
    wl_data_source *clipboardSource;
    wl_data_offer *clipboardOffer;
    zwp_primary_selection_device_manager_v1 *primaryManager;
    zwp_primary_selection_device_v1 *primaryDevice;
    zwp_primary_selection_source_v1 *primarySource;
    zwp_primary_selection_offer_v1 *primaryOffer;
    std::string text;  // what we offer
    PasteInFlight paste;
};

// The descriptor has to start at -1: a plain zero would pass for an open descriptor, and EndPaste
// would close it.
WaylandSelections selections = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}, {-1, 0.0, {}}};

int TypeRank(const char *type)
{
    for (int i = 0; i < static_cast<int>(std::size(OFFERED_TYPES)); ++i) {
        if (std::strcmp(type, OFFERED_TYPES[i]) == 0) return i;
    }
    return -1;
}

void NoteType(OfferTypes *types, const char *type)
{
    const int rank = TypeRank(type);
    // Types may come in any order and the lowest rank stays: ranks 3, 0, 2 take `best` from -1 to
    // 3, then 0, where it remains.
    if (rank >= 0 && (types->best < 0 || rank < types->best)) types->best = rank;
}

// Our text to whoever asked, in the pipe they gave; the text is short, so a
// pipe's buffer takes it without a wait.
void Send(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    // With a full pipe the write then fails instead of blocking inside the event handler.
    if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    const std::string &text = selections.text;
    size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t wrote = write(fd, text.data() + sent, text.size() - sent);
        // A signal that interrupts the write loses nothing: the same span is tried again.
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) break;
        sent += static_cast<size_t>(wrote);
    }
    // The descriptor came with the event and is ours to close; the reader sees end of file only
    // after that.
    close(fd);
}

// Can be called with nothing in flight. It also clears the gathered text, so a caller that wants
// the text takes it out first.
void EndPaste()
{
    if (selections.paste.fd >= 0) close(selections.paste.fd);
    selections.paste = PasteInFlight{-1, 0.0, {}};
}

// A pipe for the owner's answer: ours to read, theirs to write (and close once sent).
bool StartPaste(int *writeEnd)
{
    // Only one paste is held, so the older pipe is closed before its descriptor is overwritten.
    EndPaste();
    int ends[2];
    // The read end must not block, because WaylandPasteReadable reads until the pipe has nothing
    // more. On failure no paste is in flight and `writeEnd` is left untouched.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    selections.paste = PasteInFlight{ends[0], WaylandNow(), {}};
    *writeEnd = ends[1];
    return true;
}

//----------------------------------------------------------------------------------
// The clipboard: wl_data_device
//----------------------------------------------------------------------------------
void OnDataOffer(void *data, wl_data_offer *, const char *type)
{
    NoteType(static_cast<OfferTypes *>(data), type);
}
// Unused events still need a handler, since libwayland aborts when an event arrives for a null
// listener entry.
void OnSourceActions(void *, wl_data_offer *, uint32_t) {}
void OnAction(void *, wl_data_offer *, uint32_t) {}

constexpr wl_data_offer_listener DATA_OFFER_LISTENER = {OnDataOffer, OnSourceActions, OnAction};

void DestroyDataOffer(wl_data_offer *offer)
{
    if (offer == nullptr) return;
    // The user data is fetched through the proxy, so it is freed before the proxy is destroyed.
    delete static_cast<OfferTypes *>(wl_data_offer_get_user_data(offer));
    wl_data_offer_destroy(offer);
}

void OnNewDataOffer(void *, wl_data_device *, wl_data_offer *offer)
{
    // The compositor announces an offer first, then its types, then what it is for, so the
    // collector has to be attached right here.
    wl_data_offer_add_listener(offer, &DATA_OFFER_LISTENER, new OfferTypes{-1});
}

void OnEnter(void *, wl_data_device *, uint32_t, wl_surface *, wl_fixed_t, wl_fixed_t, wl_data_offer *offer)
{
    // Drag and drop is not taken: the offer goes.
    DestroyDataOffer(offer);
}
void OnLeave(void *, wl_data_device *) {}
void OnDragMotion(void *, wl_data_device *, uint32_t, wl_fixed_t, wl_fixed_t) {}
void OnDrop(void *, wl_data_device *) {}

// A null offer means that nothing is selected, and it is stored as such. The previous offer is
// destroyed with its type record, unless the same one is named again.
void OnSelection(void *, wl_data_device *, wl_data_offer *offer)
{
    if (selections.clipboardOffer != offer) DestroyDataOffer(selections.clipboardOffer);
    selections.clipboardOffer = offer;
}

constexpr wl_data_device_listener DATA_DEVICE_LISTENER = {OnNewDataOffer, OnEnter, OnLeave,
                                                          OnDragMotion,   OnDrop,  OnSelection};

void OnSourceTarget(void *, wl_data_source *, const char *) {}
// The type asked for is not looked at: the same bytes answer each of the names we offered.
void OnSourceSend(void *, wl_data_source *, const char *, int32_t fd)
{
    Send(fd);
}
// Another client took the clipboard or the source was replaced. Once the field is null, requests
// go to the compositor's offer instead of our text.
void OnSourceCancelled(void *, wl_data_source *source)
{
    if (selections.clipboardSource == source) selections.clipboardSource = nullptr;
    wl_data_source_destroy(source);
}
void OnDndDropPerformed(void *, wl_data_source *) {}
void OnDndFinished(void *, wl_data_source *) {}
void OnSourceAction(void *, wl_data_source *, uint32_t) {}

constexpr wl_data_source_listener DATA_SOURCE_LISTENER = {OnSourceTarget,     OnSourceSend,  OnSourceCancelled,
                                                          OnDndDropPerformed, OnDndFinished, OnSourceAction};

//----------------------------------------------------------------------------------
// PRIMARY: zwp_primary_selection
//----------------------------------------------------------------------------------
void OnPrimaryOfferType(void *data, zwp_primary_selection_offer_v1 *, const char *type)
{
    NoteType(static_cast<OfferTypes *>(data), type);
}

constexpr zwp_primary_selection_offer_v1_listener PRIMARY_OFFER_LISTENER = {OnPrimaryOfferType};

void DestroyPrimaryOffer(zwp_primary_selection_offer_v1 *offer)
{
    if (offer == nullptr) return;
    delete static_cast<OfferTypes *>(zwp_primary_selection_offer_v1_get_user_data(offer));
    zwp_primary_selection_offer_v1_destroy(offer);
}

// The same order as for the clipboard: the offer is announced before its types, so its record is
// made now.
void OnPrimaryDataOffer(void *, zwp_primary_selection_device_v1 *, zwp_primary_selection_offer_v1 *offer)
{
    zwp_primary_selection_offer_v1_add_listener(offer, &PRIMARY_OFFER_LISTENER, new OfferTypes{-1});
}

// Follows OnSelection: null clears the selection, and the offer held before is freed with its
// types.
void OnPrimarySelection(void *, zwp_primary_selection_device_v1 *, zwp_primary_selection_offer_v1 *offer)
{
    if (selections.primaryOffer != offer) DestroyPrimaryOffer(selections.primaryOffer);
    selections.primaryOffer = offer;
}

constexpr zwp_primary_selection_device_v1_listener PRIMARY_DEVICE_LISTENER = {OnPrimaryDataOffer, OnPrimarySelection};

void OnPrimarySend(void *, zwp_primary_selection_source_v1 *, const char *, int32_t fd)
{
    Send(fd);
}

// Losing PRIMARY leaves the clipboard source alone; each selection is owned and lost separately.
void OnPrimaryCancelled(void *, zwp_primary_selection_source_v1 *source)
{
    if (selections.primarySource == source) selections.primarySource = nullptr;
    zwp_primary_selection_source_v1_destroy(source);
}

constexpr zwp_primary_selection_source_v1_listener PRIMARY_SOURCE_LISTENER = {OnPrimarySend, OnPrimaryCancelled};

}  // namespace

void WaylandSelectionGlobal(wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    if (std::strcmp(interface, wl_data_device_manager_interface.name) == 0) {
        // The lower of the announced version and 3 is bound: 1 gives 1, and 4 gives 3. More than
        // was announced would be a protocol error, and a newer version could send events that the
        // listeners have no entry for.
        selections.dataManager = static_cast<wl_data_device_manager *>(
            wl_registry_bind(registry, name, &wl_data_device_manager_interface, version < 3 ? version : 3));
    } else if (std::strcmp(interface, zwp_primary_selection_device_manager_v1_interface.name) == 0) {
        selections.primaryManager = static_cast<zwp_primary_selection_device_manager_v1 *>(
            wl_registry_bind(registry, name, &zwp_primary_selection_device_manager_v1_interface, 1));
    }
}

void WaylandSelectionOpen()
{
    // Devices belong to a seat, so without one neither selection works. A manager that was not
    // announced leaves just its own device null.
    if (wayland.seat == nullptr) return;
    if (selections.dataManager != nullptr) {
        selections.dataDevice = wl_data_device_manager_get_data_device(selections.dataManager, wayland.seat);
        wl_data_device_add_listener(selections.dataDevice, &DATA_DEVICE_LISTENER, nullptr);
    }
    if (selections.primaryManager != nullptr) {
        selections.primaryDevice =
            zwp_primary_selection_device_manager_v1_get_device(selections.primaryManager, wayland.seat);
        zwp_primary_selection_device_v1_add_listener(selections.primaryDevice, &PRIMARY_DEVICE_LISTENER, nullptr);
    }
}

void WaylandSelectionClose()
{
    // Offers and sources go before the devices, and the devices before the managers that made
    // them.
    EndPaste();
    DestroyDataOffer(selections.clipboardOffer);
    DestroyPrimaryOffer(selections.primaryOffer);
    if (selections.clipboardSource != nullptr) wl_data_source_destroy(selections.clipboardSource);
    if (selections.primarySource != nullptr) zwp_primary_selection_source_v1_destroy(selections.primarySource);
    if (selections.dataDevice != nullptr) wl_data_device_release(selections.dataDevice);
    if (selections.primaryDevice != nullptr) zwp_primary_selection_device_v1_destroy(selections.primaryDevice);
    if (selections.dataManager != nullptr) wl_data_device_manager_destroy(selections.dataManager);
    if (selections.primaryManager != nullptr) zwp_primary_selection_device_manager_v1_destroy(selections.primaryManager);
    // Back to the starting state, with -1 as the descriptor, so a later call finds no stale
    // pointers.
    selections = WaylandSelections{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}, {-1, 0.0, {}}};
}

int WaylandPasteDescriptor()
{
    return selections.paste.fd;
}

bool WaylandPasteInFlight()
{
    return selections.paste.fd >= 0;
}

// Takes what the pipe holds now and returns, so it is called again as more arrives. It ends by
// keeping the paste open, delivering the text at end of file, or refusing it.
void WaylandPasteReadable()
{
    PasteInFlight &paste = selections.paste;
    if (paste.fd < 0) return;
    char chunk[4096];
    for (;;) {
        const ssize_t got = read(paste.fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        // Usually the pipe is just empty for now. The text so far stays in `paste`, and
        // WaylandSelectionTick ends the paste if nothing more comes.
        if (got < 0) return;  // more to come in a later wait
        // Zero bytes means that every write end is closed: the text is complete, though it may be
        // empty.
        if (got == 0) break;
        paste.text.append(chunk, static_cast<size_t>(got));
        // Tested after each chunk, so the text held never passes 65536 + 4096 = 69632 bytes.
        // Exactly 65536 bytes are still accepted.
        if (paste.text.size() > LONGEST_PASTE) {
            // Refused whole, by a character no paste takes.
            EndPaste();
            CorePasteEvent("\x7f", 1);
            return;
        }
    }
    // The text is moved out before EndPaste clears it. The paste ends before the core is told, so
    // WaylandPasteInFlight is already false there and a paste started from the call would not be
    // closed here.
    const std::string text = std::move(paste.text);
    EndPaste();
    CorePasteEvent(text.data(), static_cast<int>(text.size()));
}

double WaylandSelectionTick(double now)
{
    if (selections.paste.fd < 0) return 0.0;
    const double deadline = selections.paste.since + UNANSWERED_SECONDS;
    if (now < deadline) return deadline;
    EndPaste();
    return 0.0;
}

// Takes both selections at once. The text must not be null; it is copied because other clients ask
// for it later, through Send.
void WaylandOwnSelections(const char *text)
{
    selections.text = text;
    if (selections.dataManager != nullptr && selections.dataDevice != nullptr) {
        if (selections.clipboardSource != nullptr) wl_data_source_destroy(selections.clipboardSource);
        selections.clipboardSource = wl_data_device_manager_create_data_source(selections.dataManager);
        wl_data_source_add_listener(selections.clipboardSource, &DATA_SOURCE_LISTENER, nullptr);
        // The types have to be announced before the source is set as the selection.
        for (const char *type : OFFERED_TYPES) wl_data_source_offer(selections.clipboardSource, type);
        // The serial ties the request to a recent input event; a compositor may ignore one that is
        // too old.
        wl_data_device_set_selection(selections.dataDevice, selections.clipboardSource, wayland.lastSerial);
    }
    if (selections.primaryManager != nullptr && selections.primaryDevice != nullptr) {
        if (selections.primarySource != nullptr) zwp_primary_selection_source_v1_destroy(selections.primarySource);
        selections.primarySource = zwp_primary_selection_device_manager_v1_create_source(selections.primaryManager);
        zwp_primary_selection_source_v1_add_listener(selections.primarySource, &PRIMARY_SOURCE_LISTENER, nullptr);
        for (const char *type : OFFERED_TYPES) zwp_primary_selection_source_v1_offer(selections.primarySource, type);
        zwp_primary_selection_device_v1_set_selection(selections.primaryDevice, selections.primarySource,
                                                      wayland.lastSerial);
    }
}

void WaylandRequestSelection(int selection)
{
    // Our own text needs no trip through the compositor.
    const bool primary = selection == PASTE_PRIMARY;
    if ((primary && selections.primarySource != nullptr) || (!primary && selections.clipboardSource != nullptr)) {
        // An older paste still on its way is dropped, so it cannot arrive after this newer one.
        EndPaste();
        CorePasteEvent(selections.text.data(), static_cast<int>(selections.text.size()));
        return;
    }
    int writeEnd = -1;
    if (primary && selections.primaryOffer != nullptr) {
        const auto *types = static_cast<const OfferTypes *>(zwp_primary_selection_offer_v1_get_user_data(selections.primaryOffer));
        // The type is tested first, so an offer with nothing textual opens no pipe. In either case
        // the core gets no event.
        if (types->best < 0 || !StartPaste(&writeEnd)) return;
        zwp_primary_selection_offer_v1_receive(selections.primaryOffer, OFFERED_TYPES[types->best], writeEnd);
    } else if (!primary && selections.clipboardOffer != nullptr) {
        const auto *types = static_cast<const OfferTypes *>(wl_data_offer_get_user_data(selections.clipboardOffer));
        if (types->best < 0 || !StartPaste(&writeEnd)) return;
        wl_data_offer_receive(selections.clipboardOffer, OFFERED_TYPES[types->best], writeEnd);
    } else {
        return;
    }
    // libwayland duplicates the descriptor when it queues the request, so ours can go. Left open,
    // it would keep WaylandPasteReadable from ever seeing end of file.
    close(writeEnd);
    // The owner cannot answer until the request leaves our buffer, and the paste's second is
    // already running.
    wl_display_flush(wayland.display);
}

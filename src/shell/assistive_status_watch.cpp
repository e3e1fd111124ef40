/*
 * Assistive status watch: a few D-Bus messages written by hand. Little-endian
 * out; in, either byte order, as the bus daemon writes its own.
 */
#include "shell/assistive_status_watch.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Asks the session bus whether assistive technologies are wanted and turns what comes back into a
// StatusWatchNews. StartStatusWatch finds the socket, then sends the login and five method calls
// in one write; ReadStatusWatch later drains the socket without blocking. StatusWatchTakeBytes
// gathers the bytes in the one shared watch, cuts off the login's answer line, then takes whole
// messages off the front and judges them by header and body. After STATUS_WATCH_GONE the
// descriptor stays open until StopStatusWatch or a new start closes it.
constexpr int BUFFER_SIZE = 4096;  // everything the watch is sent is far smaller
constexpr int HEADER_SIZE = 16;    // the fixed part and the fields' array length

constexpr unsigned char TYPE_METHOD_CALL = 1;
constexpr unsigned char TYPE_METHOD_RETURN = 2;
constexpr unsigned char TYPE_SIGNAL = 4;
// A launcher that is not running is not started by our asking: it comes by
// itself, and the launcher's match hears it come.
constexpr unsigned char FLAG_NO_AUTO_START = 2;
constexpr unsigned char FIELD_PATH = 1;
constexpr unsigned char FIELD_INTERFACE = 2;
constexpr unsigned char FIELD_MEMBER = 3;
constexpr unsigned char FIELD_REPLY_SERIAL = 5;
constexpr unsigned char FIELD_DESTINATION = 6;
constexpr unsigned char FIELD_SIGNATURE = 8;

// Serials of the two questions about the settings.
constexpr unsigned GET_IS_ENABLED = 4;
constexpr unsigned GET_SCREEN_READER = 5;

// arg0 is the interface whose properties changed, so changes to other interfaces at this path are
// not sent.
constexpr const char *STATUS_MATCH =
    "type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
    "path='/org/a11y/bus',arg0='org.a11y.Status'";
// arg0 is the name that changed hands: the signal comes when the launcher takes its name and when
// it loses it.
constexpr const char *LAUNCHER_MATCH =
    "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',member='NameOwnerChanged',"
    "arg0='org.a11y.Bus'";

struct Watch {
    int fd = -1;
    // Set once the login's answer line has been cut off; from then on the buffer starts at a
    // message boundary.
    bool authenticated;
    unsigned char in[BUFFER_SIZE];
    // Bytes in use; what stays between reads is the start of an unfinished line or message.
    int inCount;
};

Watch watch;

//----------------------------------------------------------------------------------
// Writing
//----------------------------------------------------------------------------------
struct Writer {
    unsigned char *data;
    int capacity, size;
    // Set when a byte did not fit and not cleared: later bytes are dropped too, and
    // StatusWatchRequests tests it once at the end.
    bool full;
};

void Byte(Writer *w, unsigned char value)
{
    if (w->size >= w->capacity) {
        w->full = true;
        return;
    }
    w->data[w->size++] = value;
}

// Pads with zeros up to a multiple of boundary counted from origin, the message's first byte,
// since a message may start anywhere in the buffer. 13 bytes in, a boundary of 8 adds 3. Testing
// full ends the loop when nothing more can be written.
void Align(Writer *w, int boundary, int origin)
{
    while ((w->size - origin) % boundary != 0 && !w->full) Byte(w, 0);
}

// Overwrites four bytes already laid down, lowest first, without moving size: Call fills in
// lengths this way once it knows them. A place that does not fit is skipped, full being set by
// then.
void U32At(Writer *w, int at, unsigned value)
{
    if (at + 4 > w->capacity) return;
    for (int i = 0; i < 4; ++i) w->data[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

void U32(Writer *w, unsigned value, int origin)
{
    Align(w, 4, origin);
    const int at = w->size;
    for (int i = 0; i < 4; ++i) Byte(w, 0);
    U32At(w, at, value);
}

// The length leaves out the closing zero, which is written all the same: "Get" gives a 3, then
// four bytes.
void String(Writer *w, const char *text, int origin)
{
    const int length = static_cast<int>(std::strlen(text));
    U32(w, static_cast<unsigned>(length), origin);
    for (int i = 0; i <= length; ++i) Byte(w, static_cast<unsigned char>(text[i]));
}

// Unlike String, the length is a single byte and nothing is aligned.
void Signature(Writer *w, const char *signature)
{
    const int length = static_cast<int>(std::strlen(signature));
    Byte(w, static_cast<unsigned char>(length));
    for (int i = 0; i <= length; ++i) Byte(w, static_cast<unsigned char>(signature[i]));
}

// One entry of the header's array: a struct, so aligned to 8, holding the code and a variant,
// which is the type's signature followed by the value.
void Field(Writer *w, unsigned char code, const char *type, const char *value, int origin)
{
    Align(w, 8, origin);
    Byte(w, code);
    Signature(w, type);
    if (type[0] == 'g') Signature(w, value);
    else String(w, value, origin);
}

// A method call to the bus daemon or the launcher, its body one or two strings.
void Call(Writer *w, unsigned serial, const char *destination, const char *path, const char *interface,
          const char *member, const char *first, const char *second)
{
    // Alignment counts from here, not from the buffer's start: several calls are written one after
    // another.
    const int origin = w->size;
    Byte(w, 'l');
    Byte(w, TYPE_METHOD_CALL);
    Byte(w, FLAG_NO_AUTO_START);
    Byte(w, 1);
    // Both lengths go in as 0 and are patched below, when the fields and the body have been laid
    // out.
    const int bodyLengthAt = w->size;
    U32(w, 0, origin);
    U32(w, serial, origin);
    const int fieldsLengthAt = w->size;
    U32(w, 0, origin);
    const int fieldsStart = w->size;
    Field(w, FIELD_PATH, "o", path, origin);
    Field(w, FIELD_DESTINATION, "s", destination, origin);
    Field(w, FIELD_INTERFACE, "s", interface, origin);
    Field(w, FIELD_MEMBER, "s", member, origin);
    // A call without a body, such as Hello, carries no signature field.
    if (first != nullptr) Field(w, FIELD_SIGNATURE, "g", second != nullptr ? "ss" : "s", origin);
    // Taken before the padding to 8, which the fields' length must not count.
    U32At(w, fieldsLengthAt, static_cast<unsigned>(w->size - fieldsStart));
    Align(w, 8, origin);
    const int bodyStart = w->size;
    if (first != nullptr) String(w, first, origin);
    if (second != nullptr) String(w, second, origin);
    U32At(w, bodyLengthAt, static_cast<unsigned>(w->size - bodyStart));
}

//----------------------------------------------------------------------------------
// Reading
//----------------------------------------------------------------------------------
struct Reader {
    const unsigned char *data;
    int size;
    bool big;  // big-endian
    // Set by a read past the end and kept, so several reads can be tested together.
    bool bad;
};

// Joins four bytes in the message's own order: 0, 0, 0, 5 is 5 when big is set. A place outside
// the bytes gives 0 and sets bad, so a 0 means nothing until bad has been looked at.
unsigned ReadU32(Reader *r, int at)
{
    if (at < 0 || at + 4 > r->size) {
        r->bad = true;
        return 0;
    }
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
        const unsigned byte = r->data[at + (r->big ? 3 - i : i)];
        value |= byte << (8 * i);
    }
    return value;
}

// Rounds up to a multiple of boundary: for 8, 13 becomes 16 and 16 stays.
int AlignUp(int at, int boundary)
{
    return (at + boundary - 1) / boundary * boundary;
}

// What TakeMessage judges by. replySerial stays 0 when the message answers nothing; member is
// empty when absent or longer than 63 characters.
struct Header {
    unsigned char type;
    char member[64];
    unsigned replySerial;
    int bodyStart, bodyLength;
};

// Skips a header field's value of the given type at at; -1 when it cannot.
int SkipValue(Reader *r, char type, int at, Header *header, unsigned char code)
{
    switch (type) {
    case 's':
    case 'o': {
        at = AlignUp(at, 4);
        const unsigned length = ReadU32(r, at);
        // An impossible length is refused before the cast to int, which could make it negative.
        if (r->bad || length > static_cast<unsigned>(r->size)) return -1;
        const int text = at + 4;
        if (text + static_cast<int>(length) + 1 > r->size) return -1;
        if (code == FIELD_MEMBER) {
            // A name too long becomes empty, so it matches neither signal.
            const int copied = length < sizeof header->member ? static_cast<int>(length) : 0;
            std::memcpy(header->member, r->data + text, static_cast<size_t>(copied));
            header->member[copied] = '\0';
        }
        return text + static_cast<int>(length) + 1;
    }
    case 'g': {
        if (at >= r->size) return -1;
        // The length byte, the characters and the closing zero. The result may lie past the end;
        // ReadHeader tests it.
        return at + 1 + r->data[at] + 1;
    }
    case 'u': {
        at = AlignUp(at, 4);
        const unsigned value = ReadU32(r, at);
        if (r->bad) return -1;
        if (code == FIELD_REPLY_SERIAL) header->replySerial = value;
        return at + 4;
    }
    // A type that cannot be measured hides where the next field starts, so the message is given
    // up.
    default: return -1;
    }
}

// The header of the whole message that starts the reader's bytes.
bool ReadHeader(Reader *r, Header *header)
{
    *header = Header{};
    // MessageLength has already found the message whole, so this byte and the fields lie within
    // the reader's bytes.
    header->type = r->data[1];
    const int bodyLength = static_cast<int>(ReadU32(r, 4));
    const int fieldsLength = static_cast<int>(ReadU32(r, 12));
    if (r->bad || bodyLength < 0 || fieldsLength < 0) return false;
    const int fieldsEnd = HEADER_SIZE + fieldsLength;
    int at = HEADER_SIZE;
    while (at < fieldsEnd) {
        at = AlignUp(at, 8);
        if (at + 3 > fieldsEnd) return false;
        const unsigned char code = r->data[at];
        // A variant's signature: one type only in a header field.
        if (r->data[at + 1] != 1) return false;
        const char type = static_cast<char>(r->data[at + 2]);
        // Code, signature length, type and closing zero take four bytes; the value follows them.
        at = SkipValue(r, type, at + 4, header, code);
        if (at < 0 || at > fieldsEnd) return false;
    }
    header->bodyStart = AlignUp(fieldsEnd, 8);
    header->bodyLength = bodyLength;
    return header->bodyStart + bodyLength <= r->size;
}

// The answer to a Get of a boolean setting: a variant holding a b.
bool SettingIsOn(Reader *r, const Header &header)
{
    // The variant is 1, 'b', a zero and one byte of padding, then the value in four bytes: 8 in
    // all.
    const int at = header.bodyStart;
    if (header.bodyLength < 8 || r->data[at] != 1 || r->data[at + 1] != 'b') return false;
    return ReadU32(r, at + 4) != 0 && !r->bad;
}

// Either signal counts as a change without a look at its body, so the caller asks again instead of
// reading the new value. An answer counts only as a method return to one of the two questions that
// holds true; a setting that is off, an error and the replies to Hello and AddMatch are all quiet.
StatusWatchNews TakeMessage(Reader *r)
{
    Header header;
    if (!ReadHeader(r, &header)) return STATUS_WATCH_GONE;
    if (header.type == TYPE_SIGNAL) {
        const bool matters = std::strcmp(header.member, "PropertiesChanged") == 0 ||
                             std::strcmp(header.member, "NameOwnerChanged") == 0;
        return matters ? STATUS_WATCH_CHANGED : STATUS_WATCH_QUIET;
    }
    const bool setting = header.replySerial == GET_IS_ENABLED || header.replySerial == GET_SCREEN_READER;
    if (header.type == TYPE_METHOD_RETURN && setting && SettingIsOn(r, header)) return STATUS_WATCH_ON;
    return STATUS_WATCH_QUIET;
}

// The length of the whole message at the start of the bytes, or 0 while
// more must come; -1 for nonsense.
int MessageLength(const unsigned char *bytes, int count)
{
    if (count < HEADER_SIZE) return 0;
    // The first byte names the byte order: 'l' for little-endian, 'B' for big-endian.
    if (bytes[0] != 'l' && bytes[0] != 'B') return -1;
    Reader r{bytes, count, bytes[0] == 'B', false};
    const unsigned bodyLength = ReadU32(&r, 4);
    const unsigned fieldsLength = ReadU32(&r, 12);
    // Bounding each length first keeps the casts and the sum below from overflowing.
    if (fieldsLength > BUFFER_SIZE || bodyLength > BUFFER_SIZE) return -1;
    // Fields of 109 bytes end at 125, rounded up to 128; a body of 8 makes 136.
    const int total = AlignUp(HEADER_SIZE + static_cast<int>(fieldsLength), 8) + static_cast<int>(bodyLength);
    // It could never be completed in the buffer, so waiting for more would not help.
    if (total > BUFFER_SIZE) return -1;
    return total <= count ? total : 0;
}

// The uid as the EXTERNAL mechanism wants it: its decimal digits in hex.
void AuthLine(char *line, int capacity)
{
    char uid[24];
    std::snprintf(uid, sizeof uid, "%u", static_cast<unsigned>(getuid()));
    int used = std::snprintf(line, static_cast<size_t>(capacity), "AUTH EXTERNAL ");
    // Uid 1000 becomes 31303030.
    for (const char *c = uid; *c != '\0' && used + 3 < capacity; ++c) {
        used += std::snprintf(line + used, static_cast<size_t>(capacity - used), "%02x", static_cast<unsigned char>(*c));
    }
    // BEGIN goes out without waiting for the answer, so the calls can follow in the same write.
    std::snprintf(line + used, static_cast<size_t>(capacity - used), "\r\nBEGIN\r\n");
}

// A value of a D-Bus address, its %XX escapes undone.
bool Unescape(const char *value, const char *end, char *out, int capacity)
{
    int used = 0;
    for (const char *c = value; c < end; ++c) {
        // Keeps room for the closing zero.
        if (used + 1 >= capacity) return false;
        // %2f gives a slash; a % with fewer than two characters after it is kept as it stands.
        if (*c == '%' && end - c >= 3) {
            char hex[3] = {c[1], c[2], '\0'};
            out[used++] = static_cast<char>(std::strtol(hex, nullptr, 16));
            c += 2;
        } else {
            out[used++] = *c;
        }
    }
    out[used] = '\0';
    return true;
}

// Without an address named, the session bus a systemd user session runs.
bool RuntimeSocket(sockaddr_un *address, socklen_t *length)
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] == '\0') return false;
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    const int used = std::snprintf(address->sun_path, sizeof address->sun_path, "%s/bus", runtime);
    struct stat status;
    // A path cut short is refused before stat could look at some other file.
    if (used >= static_cast<int>(sizeof address->sun_path) || stat(address->sun_path, &status) != 0 ||
        !S_ISSOCK(status.st_mode)) {
        return false;
    }
    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + static_cast<size_t>(used) + 1);
    return true;
}

// The first unix: address with a path or an abstract name.
bool SessionSocket(sockaddr_un *address, socklen_t *length)
{
    const char *named = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Unset and empty are alike. An address that is set but has no usable entry does not fall back
    // to the runtime folder.
    if (named == nullptr || named[0] == '\0') return RuntimeSocket(address, length);
    // Entries are parted by semicolons and tried from left to right; the keys within one are
    // parted by commas.
    for (const char *entry = named; *entry != '\0';) {
        const char *entryEnd = std::strchr(entry, ';');
        if (entryEnd == nullptr) entryEnd = entry + std::strlen(entry);
        if (std::strncmp(entry, "unix:", 5) == 0) {
            for (const char *key = entry + 5; key < entryEnd;) {
                const char *keyEnd = static_cast<const char *>(std::memchr(key, ',', static_cast<size_t>(entryEnd - key)));
                if (keyEnd == nullptr) keyEnd = entryEnd;
                const bool path = std::strncmp(key, "path=", 5) == 0;
                const bool abstract = std::strncmp(key, "abstract=", 9) == 0;
                if (path || abstract) {
                    *address = sockaddr_un{};
                    address->sun_family = AF_UNIX;
                    // An abstract name follows a zero byte, left by the clearing above. Its length
                    // leaves out the closing zero, which would become part of the name; a path's
                    // length counts it.
                    char *into = address->sun_path + (abstract ? 1 : 0);
                    const int room = static_cast<int>(sizeof address->sun_path) - (abstract ? 1 : 0);
                    // A value too long ends the whole search, later entries included.
                    if (!Unescape(key + (path ? 5 : 9), keyEnd, into, room)) return false;
                    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) + std::strlen(into) +
                                                     (abstract ? 0 : 1));
                    return true;
                }
                key = keyEnd < entryEnd ? keyEnd + 1 : entryEnd;
            }
        }
        entry = *entryEnd == ';' ? entryEnd + 1 : entryEnd;
    }
    return false;
}

}  // namespace

// The order matters: the bus wants Hello before any other call. Returns the bytes written, or -1
// when they do not fit; neither the socket nor the shared watch is touched.
int StatusWatchRequests(unsigned char *out, int capacity)
{
    Writer w{out, capacity, 0, false};
    const char *daemon = "org.freedesktop.DBus";
    const char *daemonPath = "/org/freedesktop/DBus";
    Call(&w, 1, daemon, daemonPath, daemon, "Hello", nullptr, nullptr);
    Call(&w, 2, daemon, daemonPath, daemon, "AddMatch", STATUS_MATCH, nullptr);
    Call(&w, 3, daemon, daemonPath, daemon, "AddMatch", LAUNCHER_MATCH, nullptr);
    // Asked once the matches are in, so no change falls between the module's answer and the watch.
    const char *properties = "org.freedesktop.DBus.Properties";
    Call(&w, GET_IS_ENABLED, "org.a11y.Bus", "/org/a11y/bus", properties, "Get", "org.a11y.Status", "IsEnabled");
    Call(&w, GET_SCREEN_READER, "org.a11y.Bus", "/org/a11y/bus", properties, "Get", "org.a11y.Status",
         "ScreenReaderEnabled");
    return w.full ? -1 : w.size;
}

// The bytes may be split anywhere: an unfinished line or message waits in the watch for the next
// call. Of several messages the highest news in the enum's order is returned, but
// STATUS_WATCH_GONE ends the reading at once.
StatusWatchNews StatusWatchTakeBytes(const unsigned char *bytes, int count)
{
    StatusWatchNews news = STATUS_WATCH_QUIET;
    for (int i = 0; i < count; ++i) {
        if (watch.inCount == BUFFER_SIZE) return STATUS_WATCH_GONE;
        watch.in[watch.inCount++] = bytes[i];
    }
    if (!watch.authenticated) {
        const void *endOfLine = std::memchr(watch.in, '\n', static_cast<size_t>(watch.inCount));
        if (endOfLine == nullptr) return STATUS_WATCH_QUIET;
        // An accepted login is answered with a line that starts with OK; any other line ends the
        // watch.
        if (watch.inCount < 3 || std::memcmp(watch.in, "OK ", 3) != 0) return STATUS_WATCH_GONE;
        const int line = static_cast<int>(static_cast<const unsigned char *>(endOfLine) - watch.in) + 1;
        // Messages may have come along with the line; they move to the front and are read below.
        std::memmove(watch.in, watch.in + line, static_cast<size_t>(watch.inCount - line));
        watch.inCount -= line;
        watch.authenticated = true;
    }
    int length = 0;
    while ((length = MessageLength(watch.in, watch.inCount)) > 0) {
        Reader r{watch.in, length, watch.in[0] == 'B', false};
        const StatusWatchNews said = TakeMessage(&r);
        if (said > news) news = said;
        if (said == STATUS_WATCH_GONE) return said;
        std::memmove(watch.in, watch.in + length, static_cast<size_t>(watch.inCount - length));
        watch.inCount -= length;
    }
    // A 0 leaves an unfinished message for later; -1 means the stream cannot be followed further.
    return length < 0 ? STATUS_WATCH_GONE : news;
}

// Only works out the address, without connecting. The runtime folder's socket must exist, while an
// address from the environment is not tried.
bool SessionBusNamed()
{
    sockaddr_un address;
    socklen_t length = 0;
    return SessionSocket(&address, &length);
}

bool StartStatusWatch()
{
    // A restart drops the old connection and its half-read bytes, so the new login's answer lands
    // in an empty buffer.
    StopStatusWatch();
    sockaddr_un address;
    socklen_t length = 0;
    if (!SessionSocket(&address, &length)) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    unsigned char out[2048];
    char auth[128];
    AuthLine(auth, sizeof auth);
    const int authLength = static_cast<int>(std::strlen(auth));
    out[0] = '\0';  // the credentials byte
    std::memcpy(out + 1, auth, static_cast<size_t>(authLength));
    // When the calls do not fit this is -1, and the test below fails before connecting.
    const int requests = StatusWatchRequests(out + 1 + authLength, static_cast<int>(sizeof out) - 1 - authLength);
    // The socket turns non-blocking only after the write; ReadStatusWatch needs that to stop when
    // nothing is left.
    const int total = 1 + authLength + requests;
    // A local bus answers a connect at once, and takes this much in one write.
    const bool ok = requests > 0 && connect(fd, reinterpret_cast<sockaddr *>(&address), length) == 0 &&
                    write(fd, out, static_cast<size_t>(total)) == total &&
                    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) == 0;
    if (!ok) {
        // The watch does not hold this descriptor yet, so StopStatusWatch would not close it.
        close(fd);
        return false;
    }
    watch.fd = fd;
    return true;
}

int StatusWatchDescriptor()
{
    return watch.fd;
}

StatusWatchNews ReadStatusWatch()
{
    if (watch.fd < 0) return STATUS_WATCH_GONE;
    unsigned char bytes[1024];
    StatusWatchNews news = STATUS_WATCH_QUIET;
    for (;;) {
        const ssize_t count = read(watch.fd, bytes, sizeof bytes);
        // The daemon closed the connection, which outweighs news read before it.
        if (count == 0) return STATUS_WATCH_GONE;
        // EAGAIN is the usual way out: everything that had come is read, and the news so far is
        // returned.
        if (count < 0) return errno == EAGAIN || errno == EINTR ? news : STATUS_WATCH_GONE;
        const StatusWatchNews said = StatusWatchTakeBytes(bytes, static_cast<int>(count));
        if (said == STATUS_WATCH_GONE) return said;
        if (said > news) news = said;
    }
}

// May be called with no connection open. The old bytes stay in the buffer, but a count of 0 makes
// them unused.
void StopStatusWatch()
{
    if (watch.fd >= 0) close(watch.fd);
    watch.fd = -1;
    watch.authenticated = false;
    watch.inCount = 0;
}

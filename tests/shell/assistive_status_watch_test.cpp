// The status watch's side of D-Bus: what it makes of the bus daemon's
// answers and signals, whole or in pieces, in either byte order, and that
// it gives up on nonsense. (That the daemon takes its own requests is shown
// end to end, in the accessibility scenario with the setting off.)
#include "shell/assistive_status_watch.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A message as a bus daemon sends it, built here by hand.
struct Bytes {
    // Holds one message only: padding is worked out from the size so far, which must therefore
    // count from the message's first byte.
    std::vector<unsigned char> data;
    // The byte order of the numbers written from then on; set it before the first one.
    bool big = false;
    // D-Bus aligns values by their offset in the message: at 13 bytes a boundary of 8 adds three
    // zeros, and at 16 it adds none.
    void Pad(size_t boundary)
    {
        while (data.size() % boundary != 0) data.push_back(0);
    }
    void U32(unsigned value)
    {
        Pad(4);
        // Little-endian shifts by 0, 8, 16, 24 and big-endian by 24 down to 0, so 77 is written as
        // 4d 00 00 00 or 00 00 00 4d.
        for (int i = 0; i < 4; ++i) data.push_back(static_cast<unsigned char>(value >> (8 * (big ? 3 - i : i))));
    }
    // Fills in a length once it is known. The four bytes must already be there, and nothing is
    // padded or moved.
    void PutU32(size_t at, unsigned value)
    {
        for (int i = 0; i < 4; ++i) data[at + static_cast<size_t>(i)] = static_cast<unsigned char>(value >> (8 * (big ? 3 - i : i)));
    }
    void String(const std::string &text)
    {
        // The length leaves out the closing zero byte, as D-Bus counts it.
        U32(static_cast<unsigned>(text.size()));
        for (char c : text) data.push_back(static_cast<unsigned char>(c));
        data.push_back(0);
    }
    void Signature(const std::string &signature)
    {
        // Unlike a string's, a signature's length is a single byte and needs no alignment.
        data.push_back(static_cast<unsigned char>(signature.size()));
        for (char c : signature) data.push_back(static_cast<unsigned char>(c));
        data.push_back(0);
    }
};

// The message types of the D-Bus protocol, found in a message's second byte.
constexpr unsigned char SIGNAL = 4;
constexpr unsigned char METHOD_RETURN = 2;
constexpr unsigned char ERROR = 3;

// member for a signal, replySerial for an answer; a body of a variant bool when given.
std::vector<unsigned char> Message(unsigned char type, const std::string &member, unsigned replySerial, int boolean,
                                   bool big = false)
{
    Bytes m;
    m.big = big;
    // The fixed start of a header: byte order, type, flags, protocol version. Flag 1 says that no
    // reply is expected.
    m.data = {static_cast<unsigned char>(big ? 'B' : 'l'), type, 1, 1};
    // Room for the body's length at offset 4, filled in at the end.
    m.U32(0);
    // The sender's own serial. Answers are matched by the reply serial field below, not by this
    // number.
    m.U32(77);
    // Room for the length of the header fields, at offset 12; the fields then start at 16.
    m.U32(0);
    const size_t fieldsStart = m.data.size();
    m.Pad(8);
    m.data.push_back(7);  // the sender
    m.Signature("s");
    m.String("org.freedesktop.DBus");
    if (!member.empty()) {
        m.Pad(8);
        // Field code 3 is the member, 5 below is the serial of the call being answered, and 8 is
        // the body's signature. Each field begins on a boundary of 8.
        m.data.push_back(3);
        m.Signature("s");
        m.String(member);
    }
    if (replySerial != 0) {
        m.Pad(8);
        m.data.push_back(5);
        m.Signature("u");
        m.U32(replySerial);
    }
    // A negative value means no body, and then no signature field either; 0 and 1 become a false
    // and a true answer.
    if (boolean >= 0) {
        m.Pad(8);
        m.data.push_back(8);
        m.Signature("g");
        m.Signature("v");
    }
    // Taken before the padding that follows, which D-Bus does not count in the fields' length. For
    // a PropertiesChanged signal the fields end at 74, so 58 is written and the body would start
    // at 80.
    m.PutU32(12, static_cast<unsigned>(m.data.size() - fieldsStart));
    m.Pad(8);
    const size_t bodyStart = m.data.size();
    if (boolean >= 0) {
        // The variant carries its own signature: three bytes, one of padding, then the boolean as
        // four bytes, which makes a body of 8.
        m.Signature("b");
        m.U32(static_cast<unsigned>(boolean));
    }
    m.PutU32(4, static_cast<unsigned>(m.data.size() - bodyStart));
    return m.data;
}

std::vector<unsigned char> Authenticated()
{
    // The line a daemon ends a successful authentication with, its identifier in the middle. The
    // length from strlen leaves out the closing zero, which would otherwise be read as the start
    // of the first message.
    const char *ok = "OK 1234567890abcdef1234567890abcdef\r\n";
    return std::vector<unsigned char>(ok, ok + std::strlen(ok));
}

StatusWatchNews Hear(const std::vector<std::vector<unsigned char>> &messages, size_t piece)
{
    // Each run sends the OK line again, so the watch must be back at the point where it waits for
    // it. No socket is needed, as the bytes are handed over directly.
    StopStatusWatch();
    std::vector<unsigned char> all = Authenticated();
    for (const auto &message : messages) all.insert(all.end(), message.begin(), message.end());
    StatusWatchNews news = STATUS_WATCH_QUIET;
    for (size_t at = 0; at < all.size(); at += piece) {
        const size_t count = std::min(piece, all.size() - at);
        const StatusWatchNews said = StatusWatchTakeBytes(all.data() + at, static_cast<int>(count));
        // Keeps the highest news of all pieces, which relies on the order of the enum's values: ON
        // must rank above CHANGED for a change followed by a setting to end as ON.
        if (said > news) news = said;
        // Once the watch has given up, the rest of the bytes is not offered to it.
        if (said == STATUS_WATCH_GONE) break;
    }
    return news;
}

TEST(StatusWatch, TellsASettingOnFromAChangeAndFromNothing)
{
    const auto hello = Message(METHOD_RETURN, "", 1, -1);
    const auto acquired = Message(SIGNAL, "NameAcquired", 0, -1);
    struct Case {
        const char *what;
        std::vector<std::vector<unsigned char>> messages;
        StatusWatchNews news;
    };
    // The two settings are asked by the calls with serials 4 and 5, so only a true answer to one
    // of these counts; the same answer to serial 2 stays quiet. An error in reply to both is quiet
    // too.
    const Case cases[] = {
        {"the answers with both settings off", {hello, acquired, Message(METHOD_RETURN, "", 4, 0), Message(METHOD_RETURN, "", 5, 0)},
         STATUS_WATCH_QUIET},
        {"IsEnabled on when asked", {hello, Message(METHOD_RETURN, "", 4, 1), Message(METHOD_RETURN, "", 5, 0)}, STATUS_WATCH_ON},
        {"ScreenReaderEnabled on when asked", {hello, Message(METHOD_RETURN, "", 5, 1)}, STATUS_WATCH_ON},
        {"a setting on outweighs a change in the same read",
         {Message(METHOD_RETURN, "", 4, 1), Message(SIGNAL, "PropertiesChanged", 0, -1)}, STATUS_WATCH_ON},
        {"a change before a setting on", {Message(SIGNAL, "NameOwnerChanged", 0, -1), Message(METHOD_RETURN, "", 5, 1)},
         STATUS_WATCH_ON},
        {"a true answer to another question", {Message(METHOD_RETURN, "", 2, 1)}, STATUS_WATCH_QUIET},
        {"no launcher to ask", {Message(ERROR, "", 4, -1), Message(ERROR, "", 5, -1)}, STATUS_WATCH_QUIET},
        {"the settings changed", {hello, Message(SIGNAL, "PropertiesChanged", 0, -1)}, STATUS_WATCH_CHANGED},
        {"the launcher came or went", {acquired, Message(SIGNAL, "NameOwnerChanged", 0, -1)}, STATUS_WATCH_CHANGED},
        {"a big-endian daemon's change", {Message(SIGNAL, "PropertiesChanged", 0, -1, true)}, STATUS_WATCH_CHANGED},
        {"a big-endian daemon's setting on", {Message(METHOD_RETURN, "", 4, 1, true)}, STATUS_WATCH_ON},
        {"a big-endian daemon's setting off", {Message(METHOD_RETURN, "", 4, 0, true)}, STATUS_WATCH_QUIET},
    };
    for (const Case &c : cases) {
        // One byte at a time breaks each number and string apart, 7 cuts across the 4-byte values,
        // and 4096 delivers the whole conversation in one call.
        for (const size_t piece : {size_t{1}, size_t{7}, size_t{4096}}) {
            EXPECT_EQ(Hear(c.messages, piece), c.news) << c.what << ", read " << piece << " bytes at a time";
        }
    }
}

TEST(StatusWatch, GivesUpOnNonsense)
{
    // Fed directly and not through Hear, which would put a successful authentication in front.
    StopStatusWatch();
    const char *refused = "REJECTED EXTERNAL\r\n";
    EXPECT_EQ(StatusWatchTakeBytes(reinterpret_cast<const unsigned char *>(refused), static_cast<int>(std::strlen(refused))),
              STATUS_WATCH_GONE);

    auto wrongOrder = Message(SIGNAL, "PropertiesChanged", 0, -1);
    // The first byte names the byte order and may only be 'l' or 'B'; without it no length can be
    // read.
    wrongOrder[0] = 'x';
    EXPECT_EQ(Hear({wrongOrder}, 4096), STATUS_WATCH_GONE);

    auto huge = Message(SIGNAL, "PropertiesChanged", 0, -1);
    huge[4] = huge[5] = huge[6] = huge[7] = 0xff;  // a body of 4 GiB
    EXPECT_EQ(Hear({huge}, 4096), STATUS_WATCH_GONE);

    auto truncatedField = Message(SIGNAL, "PropertiesChanged", 0, -1);
    // The low byte of the fields' length, 58 before. The header now claims to reach 16 + 200 = 216
    // in a message of 80 bytes. Waiting for more or giving up are both accepted here, but not news
    // of a change.
    truncatedField[12] = 200;  // fields said to run past the message
    EXPECT_NE(Hear({truncatedField}, 4096), STATUS_WATCH_CHANGED);
}

TEST(StatusWatch, ItsRequestsAreWholeMessagesOneAfterAnother)
{
    unsigned char out[2048];
    const int size = StatusWatchRequests(out, sizeof out);
    ASSERT_GT(size, 0);
    // Walk the messages by their own lengths: five calls that end exactly at the end.
    int at = 0, calls = 0;
    while (at < size) {
        ASSERT_EQ(out[at], 'l');
        ASSERT_EQ(out[at + 1], 1) << "a method call";
        EXPECT_EQ(out[at + 2], 2) << "NO_AUTO_START: asking starts no launcher";
        unsigned body = 0, fields = 0, serial = 0;
        std::memcpy(&body, out + at + 4, 4);
        std::memcpy(&serial, out + at + 8, 4);
        std::memcpy(&fields, out + at + 12, 4);
        // Serials count from 1 in the order of sending, which is what makes 4 and 5 the right
        // answers to look for.
        EXPECT_EQ(serial, static_cast<unsigned>(calls + 1));
        // The fields are rounded up to a multiple of 8 before the body: 16 + 58 = 74 becomes (74 +
        // 7) / 8 * 8 = 80.
        at += static_cast<int>((16 + fields + 7) / 8 * 8 + body);
        ++calls;
    }
    EXPECT_EQ(at, size);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(StatusWatchRequests(out, 100), -1) << "too little room is refused, not overrun";
}

// A listening socket standing in for the bus daemon.
int Listen(const std::string &path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte less than the room is copied, and the address began as zeros, so the path stays
    // terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // With the queue of listen, a connection completes before anyone accepts it; the test can
    // therefore start the watch first and accept afterwards in the same thread. Binding also
    // creates the socket's file, which the caller removes.
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || listen(fd, 1) != 0) return -1;
    return fd;
}

// What the watch wrote first: the credentials byte and the authentication.
std::string Greeting(int listening)
{
    const int fd = accept(listening, nullptr, nullptr);
    char bytes[64] = {};
    const ssize_t count = fd >= 0 ? read(fd, bytes, sizeof bytes - 1) : -1;
    if (fd >= 0) close(fd);
    // One zero byte and the 14 characters of "AUTH EXTERNAL " make 15. What follows them is left
    // out of the result.
    if (count < 15 || bytes[0] != '\0') return "";
    return std::string(bytes + 1, 14);
}

TEST(StatusWatch, FindsTheSessionBusNamedOrInTheRuntimeFolder)
{
    // An array and not a pointer to a literal, because mkdtemp writes the name it chose over the
    // X's.
    char folder[] = "/tmp/status-watch-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string named = std::string(folder) + "/named", runtimeBus = std::string(folder) + "/bus";
    const int namedFd = Listen(named), runtimeFd = Listen(runtimeBus);
    ASSERT_GE(namedFd, 0);
    ASSERT_GE(runtimeFd, 0);
    struct Case {
        const char *what;
        const char *address;  // DBUS_SESSION_BUS_ADDRESS, or none
        const char *runtime;  // XDG_RUNTIME_DIR, or none
        int answers;          // the socket that must be connected to, or -1 for none
    };
    // The guid after the comma is not part of the path and must be cut off.
    const std::string namedAddress = "unix:path=" + named + ",guid=0123";
    // Addresses are tried from left to right: the tcp one is passed over, and %2f in the next
    // stands for a slash.
    const std::string escapedAddress = "tcp:host=x;unix:path=" + std::string(folder) + "%2fnamed";
    const Case cases[] = {
        {"an address named", namedAddress.c_str(), folder, namedFd},
        {"an escaped address after one it cannot use", escapedAddress.c_str(), nullptr, namedFd},
        {"no address: the runtime folder's bus", nullptr, folder, runtimeFd},
        {"an empty address: the runtime folder's bus", "", folder, runtimeFd},
        {"no address and no bus in the runtime folder", nullptr, "/nonexistent-runtime", -1},
        {"no address and no runtime folder", nullptr, nullptr, -1},
    };
    for (const Case &c : cases) {
        // An unset variable and an empty one are separate cases, so null removes it instead of
        // setting it to "".
        if (c.address != nullptr) setenv("DBUS_SESSION_BUS_ADDRESS", c.address, 1);
        else unsetenv("DBUS_SESSION_BUS_ADDRESS");
        if (c.runtime != nullptr) setenv("XDG_RUNTIME_DIR", c.runtime, 1);
        else unsetenv("XDG_RUNTIME_DIR");
        const bool started = StartStatusWatch();
        EXPECT_EQ(started, c.answers >= 0) << c.what;
        if (started && c.answers >= 0) {
            EXPECT_GE(StatusWatchDescriptor(), 0) << c.what;
            EXPECT_EQ(Greeting(c.answers), "AUTH EXTERNAL ") << c.what;
        }
        // Called after a failed start as well; the descriptor must read -1 either way before the
        // next case begins.
        StopStatusWatch();
        EXPECT_EQ(StatusWatchDescriptor(), -1) << c.what;
    }
    // The environment belongs to the whole process, so the last case's values must not reach later
    // tests.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("XDG_RUNTIME_DIR");
    close(namedFd);
    close(runtimeFd);
    unlink(named.c_str());
    unlink(runtimeBus.c_str());
    // The folder can be removed only when empty, hence after both socket files.
    rmdir(folder);
}

}  // namespace

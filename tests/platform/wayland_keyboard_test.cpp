/*
 * The Wayland keyboard without a compositor: a keymap compiled by
 * xkbcommon goes in as the compositor would send it, keys go in as evdev
 * codes, and the core (under the recording backend) shows what the app
 * would see: raylib keys from the same table as X11's, characters after
 * Compose, and repeats made from the rate and delay.
 */
#include "assistive_keys.h"
#include "raylib_record.h"
#include "wayland_keyboard.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// evdev key codes (linux/input-event-codes.h names them as macros that
// would shadow raylib's own KEY_ names).
enum EvdevKey : uint32_t {
    EV_1 = 2,
    EV_8 = 9,
    EV_EQUAL = 13,
    EV_BACKSPACE = 14,
    EV_E = 18,
    EV_ENTER = 28,
    EV_A = 30,
    EV_APOSTROPHE = 40,
    EV_LEFTSHIFT = 42,
    EV_F1 = 59,
    EV_LEFTCTRL = 29,
    EV_KPPLUS = 78,
    EV_KP1 = 79,
    EV_KPDOT = 83,
    EV_KPENTER = 96,
    EV_LEFT = 105,
};

class WaylandKeyboardTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Compose from the en_US.UTF-8 table, which libx11-data installs.
        setenv("LC_ALL", "en_US.UTF-8", 1);
        RecordReset();
        InitWindow(320, 200, "keys");
        SetTargetFPS(60);
    }
    void TearDown() override
    {
        CloseWaylandKeyboard(&keyboard);
        unsetenv("LC_ALL");
    }

    // The keymap as a compositor hands it over: its text, NUL-terminated, in a descriptor.
    void SendKeymap(const char *layout, const char *variant = "")
    {
        xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        xkb_rule_names names{};
        names.layout = layout;
        names.variant = variant;
        xkb_keymap *keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        ASSERT_NE(keymap, nullptr);
        char *text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
        const size_t size = std::strlen(text) + 1;
        const int fd = memfd_create("keymap", MFD_CLOEXEC);
        ASSERT_EQ(write(fd, text, size), static_cast<ssize_t>(size));
        shiftMask = 1u << xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
        controlMask = 1u << xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_CTRL);
        numLockMask = 1u << xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_NUM);
        std::free(text);
        xkb_keymap_unref(keymap);
        xkb_context_unref(context);
        WaylandKeymap(&keyboard, 1 /* xkb_v1 */, fd, static_cast<uint32_t>(size));
    }

    void Tap(uint32_t key)
    {
        WaylandKey(&keyboard, key, true, now);
        WaylandKey(&keyboard, key, false, now);
    }

    struct Seen {
        std::u32string chars;
        std::vector<int> keys;
    };
    // Two frames: a key's press comes before its character, which the core
    // then hands to the frame after (characters go before presses in a frame).
    Seen Frame()
    {
        Seen seen;
        for (int frame = 0; frame < 2; ++frame) {
            for (int c = GetCharPressed(); c != 0; c = GetCharPressed()) seen.chars += static_cast<char32_t>(c);
            for (int k = GetKeyPressed(); k != 0; k = GetKeyPressed()) seen.keys.push_back(k);
            BeginDrawing();
            ClearBackground(Color{0, 16, 90, 255});
            EndDrawing();
        }
        return seen;
    }

    WaylandKeyboard keyboard{};
    uint32_t shiftMask = 0;
    uint32_t controlMask = 0;
    uint32_t numLockMask = 0;
    double now = 0.0;
};

struct KeyCase {
    uint32_t evdev;
    bool shifted;
    int key;        // raylib's
    char32_t typed;  // 0: none
};

TEST_F(WaylandKeyboardTest, KeysAreNamedAsOnX11AndTypeTheirLevelsCharacter)
{
    SendKeymap("us");
    const KeyCase cases[] = {
        {EV_A, false, KEY_A, U'a'},
        {EV_A, true, KEY_A, U'A'},
        {EV_8, true, KEY_EIGHT, U'*'},   // named by its unshifted level
        {EV_EQUAL, true, KEY_EQUAL, U'+'},
        {EV_ENTER, false, KEY_ENTER, 0},  // control characters are keys only
        {EV_BACKSPACE, false, KEY_BACKSPACE, 0},
        {EV_KP1, false, KEY_KP_1, 0},     // the keypad by its Num Lock level, Num Lock off
        {EV_KPPLUS, false, KEY_KP_ADD, U'+'},
        {EV_F1, false, KEY_F1, 0},
    };
    for (const KeyCase &row : cases) {
        SCOPED_TRACE(testing::Message() << "evdev " << row.evdev << (row.shifted ? " with Shift" : ""));
        WaylandModifiers(&keyboard, row.shifted ? shiftMask : 0, 0, 0, 0);
        Tap(row.evdev);
        const Seen seen = Frame();
        EXPECT_EQ(seen.keys, std::vector<int>{row.key});
        EXPECT_EQ(seen.chars, row.typed != 0 ? std::u32string(1, row.typed) : std::u32string());
    }
}

TEST_F(WaylandKeyboardTest, ComposeLoadsAtTheFirstKeyThatTypesNotAtAModifier)
{
    SendKeymap("us");
    Tap(EV_LEFTSHIFT);
    EXPECT_FALSE(keyboard.composeTried);
    Tap(EV_1);
    EXPECT_TRUE(keyboard.composeTried);
    EXPECT_NE(keyboard.compose, nullptr) << "no Compose table for en_US.UTF-8";
}

// In the international layout the apostrophe is a dead acute: it types
// nothing itself, and the letter after it comes out accented.
TEST_F(WaylandKeyboardTest, DeadKeyComposesWithTheNextLetter)
{
    SendKeymap("us", "intl");
    Tap(EV_APOSTROPHE);
    EXPECT_EQ(Frame().chars, U"");
    Tap(EV_E);
    EXPECT_EQ(Frame().chars, U"\u00e9");
    Tap(EV_E);
    EXPECT_EQ(Frame().chars, U"e");
}

TEST_F(WaylandKeyboardTest, HeldKeyRepeatsAtTheCompositorsDelayAndRate)
{
    SendKeymap("us");
    WaylandRepeatInfo(&keyboard, 25, 600);
    WaylandKey(&keyboard, EV_LEFT, true, 0.0);
    EXPECT_DOUBLE_EQ(WaylandRepeatTick(&keyboard, 0.5), 0.6);  // not yet
    EXPECT_TRUE(Frame().keys == std::vector<int>{KEY_LEFT});
    EXPECT_NEAR(WaylandRepeatTick(&keyboard, 0.6), 0.64, 1e-9);
    EXPECT_NEAR(WaylandRepeatTick(&keyboard, 0.64), 0.68, 1e-9);
    bool repeated = false;
    for (int frame = 0; frame < 2; ++frame) {
        repeated = repeated || IsKeyPressedRepeat(KEY_LEFT);
        BeginDrawing();
        EndDrawing();
    }
    EXPECT_TRUE(repeated);
    WaylandKey(&keyboard, EV_LEFT, false, 0.65);
    EXPECT_EQ(WaylandRepeatTick(&keyboard, 0.7), 0.0);
}

struct RepeatCase {
    const char *name;
    uint32_t key;
    int rate;
    bool repeats;
};

TEST_F(WaylandKeyboardTest, ModifiersAndAZeroRateNeverRepeat)
{
    SendKeymap("us");
    const RepeatCase cases[] = {
        {"a letter", EV_A, 25, true},
        {"Shift", EV_LEFTSHIFT, 25, false},
        {"a letter at rate 0", EV_A, 0, false},
    };
    for (const RepeatCase &row : cases) {
        SCOPED_TRACE(row.name);
        WaylandRepeatInfo(&keyboard, row.rate, 100);
        WaylandKey(&keyboard, row.key, true, 0.0);
        EXPECT_EQ(WaylandRepeatTick(&keyboard, 0.05) > 0.0, row.repeats);
        WaylandKey(&keyboard, row.key, false, 0.2);
    }
}

// A key that went down before the window had the keyboard comes up without a release.
TEST_F(WaylandKeyboardTest, LeavingForgetsHeldKeys)
{
    SendKeymap("us");
    WaylandRepeatInfo(&keyboard, 25, 100);
    WaylandKey(&keyboard, EV_A, true, 0.0);
    Frame();
    WaylandKeyboardLeft(&keyboard);
    EXPECT_EQ(WaylandRepeatTick(&keyboard, 1.0), 0.0);
    WaylandKey(&keyboard, EV_A, false, 1.0);
    EXPECT_TRUE(Frame().keys.empty());
}

// The keypad as on X11: its Enter is Enter, and its decimal key types "."
// whatever the layout prints on it (a German keypad's is ","), but only at
// its Num Lock level; without Num Lock it is a key that types nothing.
TEST_F(WaylandKeyboardTest, KeypadEnterIsEnterAndItsDecimalKeyTypesAPoint)
{
    struct KeypadCase {
        const char *layout;
        uint32_t evdev;
        bool numLock;
        int key;
        char32_t typed;
    };
    const KeypadCase cases[] = {
        {"us", EV_KPENTER, false, KEY_ENTER, 0},
        {"us", EV_KPENTER, true, KEY_ENTER, 0},
        {"us", EV_KPDOT, true, KEY_KP_DECIMAL, U'.'},
        {"de", EV_KPDOT, true, KEY_KP_DECIMAL, U'.'},
        {"de", EV_KPDOT, false, KEY_KP_DECIMAL, 0},
        {"de", EV_KP1, true, KEY_KP_1, U'1'},
    };
    for (const KeypadCase &row : cases) {
        SCOPED_TRACE(testing::Message() << row.layout << " evdev " << row.evdev << (row.numLock ? " Num Lock" : ""));
        SendKeymap(row.layout);
        WaylandModifiers(&keyboard, 0, 0, row.numLock ? numLockMask : 0, 0);
        Tap(row.evdev);
        const Seen seen = Frame();
        EXPECT_EQ(seen.keys, std::vector<int>{row.key});
        EXPECT_EQ(seen.chars, row.typed != 0 ? std::u32string(1, row.typed) : std::u32string());
    }
}

// Losing the keyboard lets go of what is held in the core too (no key stays
// down for the frames to come), and the held key's release that the
// compositor never sends is not needed.
TEST_F(WaylandKeyboardTest, LosingTheKeyboardReleasesHeldKeysInTheCore)
{
    SendKeymap("us");
    WaylandKey(&keyboard, EV_LEFTSHIFT, true, 0.0);
    WaylandKey(&keyboard, EV_A, true, 0.0);
    Frame();
    ASSERT_TRUE(IsKeyDown(KEY_A));
    ASSERT_TRUE(IsKeyDown(KEY_LEFT_SHIFT));
    WaylandKeyboardLost(&keyboard);
    Frame();
    EXPECT_FALSE(IsKeyDown(KEY_A));
    EXPECT_FALSE(IsKeyDown(KEY_LEFT_SHIFT));
    // Back with the keyboard, a new press counts as one.
    WaylandKeyboardLeft(&keyboard);
    Tap(EV_A);
    EXPECT_EQ(Frame().keys, std::vector<int>{KEY_A});
}

std::vector<AssistiveKey> heardKeys;

void HearKey(const AssistiveKey *key)
{
    heardKeys.push_back(*key);
}

// Keys reach the assistive listener as X11's backend reports them: the
// keysym with the modifiers applied, X's key code, X's modifier bits, the
// compositor's time, the typed text or else the key's name; nothing is
// built when no one listens.
TEST_F(WaylandKeyboardTest, AssistiveListenerHearsKeysAsOnX11)
{
    SendKeymap("us");
    struct AssistiveCase {
        uint32_t evdev;
        bool shifted, controlled, pressed;
        uint32_t keysym;
        bool isText;
        const char *text;
    };
    const AssistiveCase cases[] = {
        {EV_A, false, false, true, XKB_KEY_a, true, "a"},
        {EV_A, true, false, true, XKB_KEY_A, true, "A"},
        {EV_A, true, false, false, XKB_KEY_A, true, "A"},  // a release says what it typed
        {EV_A, false, true, true, XKB_KEY_a, false, "a"},  // a command, not text
        {EV_ENTER, false, false, true, XKB_KEY_Return, false, "Return"},
        {EV_F1, false, false, true, XKB_KEY_F1, false, "F1"},
    };
    SetAssistiveKeyListener(HearKey);
    uint32_t time = 1000;
    for (const AssistiveCase &row : cases) {
        SCOPED_TRACE(testing::Message() << "evdev " << row.evdev << (row.pressed ? " press" : " release"));
        const uint32_t mods = (row.shifted ? shiftMask : 0) | (row.controlled ? controlMask : 0);
        WaylandModifiers(&keyboard, mods, 0, 0, 0);
        heardKeys.clear();
        WaylandAssistiveKey(&keyboard, row.evdev, row.pressed, ++time);
        ASSERT_EQ(heardKeys.size(), 1u);
        const AssistiveKey &heard = heardKeys[0];
        EXPECT_EQ(heard.pressed, row.pressed);
        EXPECT_EQ(heard.keysym, row.keysym);
        EXPECT_EQ(heard.keycode, row.evdev + 8);
        EXPECT_EQ(heard.modifiers, (row.shifted ? 1u : 0u) | (row.controlled ? 4u : 0u));  // X's ShiftMask, ControlMask
        EXPECT_EQ(heard.time, time);
        EXPECT_EQ(heard.isText, row.isText);
        EXPECT_STREQ(heard.text, row.text);
    }
    SetAssistiveKeyListener(nullptr);
    heardKeys.clear();
    WaylandAssistiveKey(&keyboard, EV_A, true, ++time);
    EXPECT_TRUE(heardKeys.empty());
}

// A held key's repeats reach the listener as presses, as X's autorepeat
// does, each at the compositor's time it stands for: the press's plus the
// delay, then an interval each; a wake that comes late does not move it.
TEST_F(WaylandKeyboardTest, AssistiveListenerHearsRepeatsAsPresses)
{
    SendKeymap("us");
    WaylandRepeatInfo(&keyboard, 25, 600);
    SetAssistiveKeyListener(HearKey);
    heardKeys.clear();
    WaylandAssistiveKey(&keyboard, EV_LEFT, true, 5000);
    WaylandKey(&keyboard, EV_LEFT, true, 0.0);
    WaylandRepeatTick(&keyboard, 0.5);    // before the delay: nothing
    WaylandRepeatTick(&keyboard, 0.61);   // the first repeat, a little late
    WaylandRepeatTick(&keyboard, 0.64);
    WaylandAssistiveKey(&keyboard, EV_LEFT, false, 5650);
    WaylandKey(&keyboard, EV_LEFT, false, 0.65);
    WaylandRepeatTick(&keyboard, 0.7);    // released: no more
    SetAssistiveKeyListener(nullptr);
    const std::vector<std::pair<bool, unsigned>> expected = {{true, 5000}, {true, 5600}, {true, 5640}, {false, 5650}};
    std::vector<std::pair<bool, unsigned>> heard;
    for (const AssistiveKey &key : heardKeys) {
        heard.emplace_back(key.pressed, key.time);
        EXPECT_EQ(key.keysym, static_cast<unsigned>(XKB_KEY_Left));
        EXPECT_EQ(key.keycode, EV_LEFT + 8);
        EXPECT_STREQ(key.text, "Left");
    }
    EXPECT_EQ(heard, expected);
}

}  // namespace

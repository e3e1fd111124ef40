/*
 * Assistive keys: what a key's text is for a screen reader (the character
 * it types, else its name), and the one listener that hears every key.
 */
#include "assistive_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr unsigned SHIFT = 1u << 0, CONTROL = 1u << 2, ALT = 1u << 3, NUM_LOCK = 1u << 4;

TEST(AssistiveKeys, TextIsTheTypedCharacterElseTheKeyName)
{
    struct Case {
        const char *typed;  // as X looks the key up, in Latin-1
        int typedLength;
        const char *name;
        unsigned modifiers;
        bool isText;
        const char *text;
    };
    const Case cases[] = {
        {"7", 1, "7", 0, true, "7"},
        {"+", 1, "plus", SHIFT, true, "+"},
        {" ", 1, "space", 0, true, " "},
        {"5", 1, "KP_5", NUM_LOCK, true, "5"},
        {"\xE9", 1, "eacute", 0, true, "\xC3\xA9"},  // Latin-1 becomes UTF-8
        {"\r", 1, "Return", 0, false, "Return"},
        {"\b", 1, "BackSpace", 0, false, "BackSpace"},
        {"\t", 1, "Tab", 0, false, "Tab"},
        {"\x7F", 1, "Delete", 0, false, "Delete"},
        {"\x1B", 1, "Escape", 0, false, "Escape"},
        {"", 0, "F1", 0, false, "F1"},
        {"", 0, "Shift_L", SHIFT, false, "Shift_L"},
        {"\x03", 1, "c", CONTROL, false, "c"},   // a command types nothing
        {"7", 1, "7", CONTROL, false, "7"},
        {"x", 1, "x", ALT, false, "x"},
        {"ab", 2, "Multi", 0, false, "Multi"},  // more than one character is no key's text
        {"", 0, nullptr, 0, false, ""},
    };
    for (const Case &c : cases) {
        AssistiveKey key{};
        key.modifiers = c.modifiers;
        std::memset(key.text, 'x', sizeof key.text);
        DescribeAssistiveKey(c.typed, c.typedLength, c.name, &key);
        EXPECT_EQ(key.isText, c.isText) << c.name;
        EXPECT_STREQ(key.text, c.text) << (c.name != nullptr ? c.name : "(no name)");
    }
}

TEST(AssistiveKeys, LongNameIsCutToFit)
{
    const std::string name(100, 'k');
    AssistiveKey key{};
    DescribeAssistiveKey("", 0, name.c_str(), &key);
    EXPECT_EQ(std::string(key.text), name.substr(0, ASSISTIVE_KEY_TEXT_SIZE - 1));
}

AssistiveKey heard[4];
int heardCount;

void Hear(const AssistiveKey *key)
{
    if (heardCount < 4) heard[heardCount] = *key;
    ++heardCount;
}

TEST(AssistiveKeys, TheListenerHearsEachKeyUntilRemoved)
{
    heardCount = 0;
    AssistiveKey press{true, 0x37, 16, 0, 1000, true, "7"};
    AssistiveKey release = press;
    release.pressed = false;
    EXPECT_FALSE(AssistiveKeysWanted());
    ReportAssistiveKey(&press);  // nobody listens: nothing happens
    SetAssistiveKeyListener(Hear);
    EXPECT_TRUE(AssistiveKeysWanted());
    ReportAssistiveKey(&press);
    ReportAssistiveKey(&release);
    SetAssistiveKeyListener(nullptr);
    EXPECT_FALSE(AssistiveKeysWanted());
    ReportAssistiveKey(&press);
    ASSERT_EQ(heardCount, 2);
    EXPECT_TRUE(heard[0].pressed);
    EXPECT_FALSE(heard[1].pressed);
    EXPECT_EQ(heard[1].keysym, 0x37u);
    EXPECT_STREQ(heard[1].text, "7");
}

}  // namespace

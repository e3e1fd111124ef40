/*
 * Assistive keys: the one listener and what a key's text is.
 */
#include "assistive_keys.h"

#include <cstring>

namespace {

// Keeps one listener, called directly within each report, and derives a key's text from what was
// typed and the modifiers already in the key, so those must be set before the key is described.
constexpr unsigned CONTROL_MASK = 1u << 2;
constexpr unsigned ALT_MASK = 1u << 3;  // Mod1

void (*keyListener)(const AssistiveKey *key);

// A Latin-1 character as UTF-8: one byte below 128, else two.
void PutLatin1(unsigned char c, char *text)
{
    if (c < 0x80) {
        text[0] = static_cast<char>(c);
        text[1] = '\0';
        return;
    }
    // The top two bits go into the first byte and the low six into the second: 0xE9 becomes 0xC3
    // 0xA9.
    text[0] = static_cast<char>(0xC0 | (c >> 6));
    text[1] = static_cast<char>(0x80 | (c & 0x3F));
    text[2] = '\0';
}

bool Printable(unsigned char c)
{
    return (c >= 0x20 && c < 0x7F) || c >= 0xA0;
}

}  // namespace

void SetAssistiveKeyListener(void (*listener)(const AssistiveKey *key))
{
    keyListener = listener;
}

bool AssistiveKeysWanted()
{
    return keyListener != nullptr;
}

void ReportAssistiveKey(const AssistiveKey *key)
{
    if (keyListener != nullptr) keyListener(key);
}

void DescribeAssistiveKey(const char *typed, int typedLength, const char *name, AssistiveKey *key)
{
    const bool commanded = (key->modifiers & (CONTROL_MASK | ALT_MASK)) != 0;
    const unsigned char first = typedLength > 0 ? static_cast<unsigned char>(typed[0]) : 0;
    key->isText = typedLength == 1 && Printable(first) && !commanded;
    if (key->isText) {
        PutLatin1(first, key->text);
        return;
    }
    key->text[0] = '\0';
    // strncat appends, hence the terminator written first; a longer name is cut to 31 bytes and
    // still ends in NUL.
    if (name != nullptr) std::strncat(key->text, name, ASSISTIVE_KEY_TEXT_SIZE - 1);
}

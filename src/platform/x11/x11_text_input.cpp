/*
 * Typed characters from key presses.
 */
#include "x11_text_input.h"

#include "keysym_keys.h"

#include <X11/Xutil.h>

#include <cstdint>

namespace {

// Keys such as Enter, Tab and Backspace also yield a character below 32; dropping these keeps them
// from being typed as text. Codepoints 128 to 159 pass.
bool IsControl(unsigned int codepoint)
{
    return codepoint < 32 || codepoint == 127;
}

// Appends the codepoints of UTF-8 text; malformed bytes are skipped.
int DecodeUtf8(const char *text, int length, unsigned int *codepoints, int count)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(text);
    int i = 0;
    while (i < length && count < X11_MAX_TYPED) {
        const uint8_t lead = bytes[i];
        int extra = 0;
        unsigned int codepoint = 0;
        if (lead < 0x80) {
            codepoint = lead;
        } else if ((lead & 0xe0) == 0xc0) {
            extra = 1;
            codepoint = lead & 0x1fu;
        } else if ((lead & 0xf0) == 0xe0) {
            extra = 2;
            codepoint = lead & 0x0fu;
        } else if ((lead & 0xf8) == 0xf0) {
            extra = 3;
            codepoint = lead & 0x07u;
        } else {
            // A stray continuation byte or a lead of 0xf8 and up starts no character.
            ++i;
            continue;
        }
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= length || (bytes[i + k] & 0xc0) != 0x80) {
                valid = false;
                break;
            }
            // Each continuation byte adds six bits: the euro sign, e2 82 ac, grows from 0x2 to
            // 0x82 to 0x20ac.
            codepoint = codepoint << 6 | (bytes[i + k] & 0x3fu);
        }
        // A broken sequence gives up only its first byte, so what follows is still decoded: c3 41
        // yields 'A'.
        i += valid ? extra + 1 : 1;
        if (valid && !IsControl(codepoint)) codepoints[count++] = codepoint;
    }
    return count;
}

// Without the input method: Unicode keysyms directly, anything else as the
// Latin-1 text the keyboard mapping gives.
int TypedFromMapping(XKeyEvent *event, unsigned int *codepoints)
{
    char text[X11_MAX_TYPED];
    KeySym keysym = 0;
    const int length = XLookupString(event, text, sizeof text, &keysym, nullptr);
    if (const unsigned int keypad = KeypadTypedCharacter(keysym)) {
        codepoints[0] = keypad;
        return 1;
    }
    // A Unicode keysym is the codepoint plus 0x01000000: 0x010020ac gives 0x20ac.
    if (keysym >= 0x01000100 && keysym <= 0x0110ffff) {
        codepoints[0] = static_cast<unsigned int>(keysym - 0x01000000);
        return 1;
    }
    int count = 0;
    for (int i = 0; i < length; ++i) {
        // Where char is signed, 0xe9 would widen to 0xffffffe9 without the cast through uint8_t.
        const unsigned int codepoint = static_cast<uint8_t>(text[i]);
        if (!IsControl(codepoint)) codepoints[count++] = codepoint;
    }
    return count;
}

}  // namespace

bool OpenX11TextInput(X11TextInput *input, Display *display, Window window, long *eventMask)
{
    *input = X11TextInput{};
    *eventMask = 0;
    if (XSupportsLocale() == False) return false;
    XSetLocaleModifiers("");
    XIM method = XOpenIM(display, nullptr, nullptr, nullptr);
    if (method == nullptr) return false;
    XIMStyles *styles = nullptr;
    bool plain = false;
    if (XGetIMValues(method, XNQueryInputStyle, &styles, nullptr) == nullptr && styles != nullptr) {
        // Only the style that needs no drawing from the client is accepted; without it no context
        // is made and typing falls back to the keyboard mapping.
        for (unsigned i = 0; i < styles->count_styles; ++i) {
            plain = plain || styles->supported_styles[i] == (XIMPreeditNothing | XIMStatusNothing);
        }
        XFree(styles);
    }
    XIC context = plain ? XCreateIC(method, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                                    window, XNFocusWindow, window, nullptr)
                        : nullptr;
    if (context == nullptr) {
        XCloseIM(method);
        return false;
    }
    // The events the input method must see; the caller has to select them on the window as well.
    // The mask stays 0 if the query fails.
    unsigned long filter = 0;
    if (XGetICValues(context, XNFilterEvents, &filter, nullptr) == nullptr) *eventMask = static_cast<long>(filter);
    input->method = method;
    input->context = context;
    return true;
}

void CloseX11TextInput(X11TextInput *input)
{
    // The context belongs to the method, so it goes first.
    if (input->context != nullptr) XDestroyIC(input->context);
    if (input->method != nullptr) XCloseIM(input->method);
    *input = X11TextInput{};
}

void SetX11TextInputFocus(X11TextInput *input, bool focused)
{
    // Recorded even when there is no context to tell.
    input->focused = focused;
    if (input->context == nullptr) return;
    if (focused) {
        XSetICFocus(input->context);
    } else {
        XUnsetICFocus(input->context);
    }
}

int X11TypedCodepoints(X11TextInput *input, XKeyEvent *event, bool filtered, unsigned int *codepoints)
{
    // The input method has consumed this press, as within a compose sequence, so it types nothing
    // itself.
    if (filtered) return 0;
    if (input->context == nullptr) return TypedFromMapping(event, codepoints);
    char text[4 * X11_MAX_TYPED];
    KeySym keysym = 0;
    Status status = 0;
    const int length = Xutf8LookupString(input->context, event, text, sizeof text - 1, &keysym, &status);
    // The other statuses leave no text to decode. On XBufferOverflow the length is the size
    // needed, so decoding that many bytes would run past the buffer.
    if (status != XLookupChars && status != XLookupBoth) return 0;
    // With XLookupChars no keysym is returned, so only XLookupBoth may consult it.
    if (const unsigned int keypad = status == XLookupBoth ? KeypadTypedCharacter(keysym) : 0) {
        codepoints[0] = keypad;
        return 1;
    }
    return DecodeUtf8(text, length, codepoints, 0);
}

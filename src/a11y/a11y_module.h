/*
 * The accessibility module's interface: what the calculator hands the module
 * it loads with dlopen (src/a11y), and what the module gives back.
 *
 * Plain C types only, so that the two sides agree without sharing any code
 * but this header. The calculator fills an A11yView once a frame while the
 * module is registered and says what changed since the last one; the module
 * answers the screen reader's questions from the last view and turns the
 * changes into AT-SPI events. Everything runs on the calculator's one thread.
 */
#ifndef CALC_A11Y_MODULE_H
#define CALC_A11Y_MODULE_H

#include "wait_sources.h"

// Bumped whenever a record below changes; a module of another version is not used.
#define CALC_A11Y_ABI_VERSION 3
#define CALC_A11Y_ENTRY_POINT "CalcA11yModuleEntry"

enum A11yPanel {
    A11Y_PANEL_KEYPAD,
    A11Y_PANEL_THEMES,
    A11Y_PANEL_HELP,
    A11Y_PANEL_COUNT
};

constexpr int A11Y_CELL_COUNT = 30;
constexpr int A11Y_HELP_LINE_COUNT = 8;
constexpr int A11Y_EXPRESSION_SIZE = 1001;
constexpr int A11Y_RESULT_SIZE = 64;
constexpr int A11Y_LABEL_SIZE = 4;
constexpr int A11Y_HELP_LINE_SIZE = 40;

// A box in the window's own pixels (on Wayland its logical ones), from the
// window's top-left corner.
struct A11yBox {
    int x, y, width, height;
};

// What the objects show in one frame.
struct A11yView {
    int windowWidth, windowHeight;
    char expression[A11Y_EXPRESSION_SIZE];
    int expressionLength;
    int caret;
    int fontSize, marginX, marginY, scrollOffset;  // how the expression line is laid out
    char result[A11Y_RESULT_SIZE];
    int panel;  // A11yPanel: the lower panel shown
    int theme;  // the palette entry the colours come from, or -1
    bool focused;  // the window has the input focus
    A11yBox entry, status, lower;
    A11yBox cells[A11Y_CELL_COUNT];
    A11yBox helpLines[A11Y_HELP_LINE_COUNT];
    char labels[A11Y_CELL_COUNT][A11Y_LABEL_SIZE];
    char helpText[A11Y_HELP_LINE_COUNT][A11Y_HELP_LINE_SIZE];
};

constexpr int A11Y_KEY_TEXT_SIZE = 32;

// A key press or release, as the window read it.
struct A11yKey {
    bool pressed;        // a press (auto-repeat included), else a release
    unsigned keysym;     // with the modifiers applied
    unsigned keycode;    // the X key code
    unsigned modifiers;  // the X modifier state
    unsigned time;       // the X server's time, in milliseconds
    bool isText;         // the key types text
    char text[A11Y_KEY_TEXT_SIZE];  // what it types (UTF-8), else the key's name
};

// What changed from one view to the next, in the order the events go out.
struct A11yChanges {
    bool textChanged;
    int deletedAt, deletedLength;    // of the old expression
    int insertedAt, insertedLength;  // of the new expression
    bool caretMoved;
    bool resultChanged;
    bool panelChanged;
    bool themeChanged;
    bool focusChanged;
    bool boxesChanged;  // window size or layout: only queries see it
};

// The calculator's side, called by the module.
struct A11yHost {
    double (*now)();  // the frame clock (GetTime)
    // Queues a click on a cell of the panel shown, which that panel performs in
    // the next frame as a mouse click there; false when the panel is not shown.
    bool (*click)(int panel, int cell);
    // The window's top-left corner on the screen; false when unknown.
    bool (*placement)(int *x, int *y);
    // The box of the expression's character at offset, in window pixels.
    bool (*characterBox)(int offset, A11yBox *box);
};

// The module's side, called by the calculator.
struct A11yModule {
    int abiVersion;
    // Starts watching the buses; accessibilityBus is a known address of the
    // accessibility bus or null (then the session bus is asked for it).
    // False when nothing can be done; the module is then unloaded.
    bool (*start)(const A11yHost *host, const char *accessibilityBus);
    // True while registered on the accessibility bus: only then are views wanted.
    bool (*registered)();
    // A new view; changes is null for the first view after registering.
    void (*update)(const A11yView *view, const A11yChanges *changes);
    int (*collect)(WaitSource *sources, int capacity);
    void (*dispatch)(const short *revents, int count);
    void (*stop)();
    // True once the module has heard that no assistive technology is wanted
    // (org.a11y.Status: IsEnabled and ScreenReaderEnabled both false, or no
    // launcher to ask): the calculator then unloads it and watches for a
    // change by itself.
    bool (*off)();
    // A key, as it comes and before the frame acts on it; only while registered.
    void (*key)(const A11yKey *key);
};

extern "C" {
typedef const A11yModule *(*A11yModuleEntry)();
}

#endif

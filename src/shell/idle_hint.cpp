/*
 * Idle hint: the state compared with the last frame's, and the caret's next
 * change of phase.
 */
#include "shell/idle_hint.h"

#include "ui/display.h"

#include <cstring>
#include <type_traits>

static_assert(std::is_trivially_copyable_v<CalculatorState>, "the state is compared as bytes");

// Bytes differ wherever a field does. Padding can only make equal states
// look different, which costs a hint, never a frame. The mouse is left out:
// every frame reads it afresh before anything uses it, and motion ends the
// wait (or, inside the pointer's hold area, cannot change the picture).
double IdleUntil(IdleWatch *watch, const CalculatorState &state, double frameStart)
{
    CalculatorState &standing = watch->standing;
    std::memcpy(&standing, &state, sizeof state);
    standing.mouse = Vector2{0.0f, 0.0f};
    const bool unchanged = watch->seen && std::memcmp(&watch->previous, &standing, sizeof state) == 0;
    std::memcpy(&watch->previous, &standing, sizeof state);
    watch->seen = true;
    if (!unchanged) return 0.0;
    // From the frame's start: a change of phase while it ran gives a time
    // already past, which asks for nothing.
    return CaretPhaseHoldsUntil(state.lastEditTime, frameStart);
}

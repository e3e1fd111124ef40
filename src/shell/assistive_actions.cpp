/*
 * Assistive actions: a small ring of asked-for clicks, in the order they came.
 */
#include "shell/assistive_actions.h"

#include "ui/layout.h"

namespace {

// Keeps asked-for clicks in a fixed ring: one call adds at the tail, another moves the oldest into
// the state.
constexpr int QUEUE_CAPACITY = 16;

struct AskedClicks {
    CellClick clicks[QUEUE_CAPACITY];
    int first, count;
};

AskedClicks asked;

}  // namespace

bool AskForCellClick(int panel, int cell)
{
    if (asked.count == QUEUE_CAPACITY || cell < 0 || cell >= GRID_CELL_COUNT) return false;
    // Wraps past the end: with first 14 and count 3 the slot is 1.
    asked.clicks[(asked.first + asked.count) % QUEUE_CAPACITY] = CellClick{panel, cell};
    ++asked.count;
    return true;
}

bool CellClicksWaiting()
{
    return asked.count > 0;
}

void TakeNextCellClick(CalculatorState *state)
{
    // Set first, so an empty queue leaves no earlier click behind.
    state->askedClick = CellClick{LOWER_PANEL_NONE, 0};
    if (asked.count == 0) return;
    state->askedClick = asked.clicks[asked.first];
    asked.first = (asked.first + 1) % QUEUE_CAPACITY;
    --asked.count;
}

void ForgetCellClicks()
{
    asked = AskedClicks{};
}

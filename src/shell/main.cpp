/*
 * Calculator: a small desktop calculator in one window.
 * Command-line arguments are ignored.
 */
#include "shell/frame_loop.h"

int main()
{
    return RunCalculator();
}

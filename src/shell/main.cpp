/*
 * Calculator: a small desktop calculator in one window.
 * Command-line arguments are ignored.
 */
#include "shell/frame_loop.h"
#include "shell/out_of_memory.h"

int main()
{
    EndRunOnOutOfMemory();
    return RunCalculator();
}

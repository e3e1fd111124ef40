/*
 * Running out of memory: the one line the user is told, and status 1.
 */
#ifndef CALC_SHELL_OUT_OF_MEMORY_H
#define CALC_SHELL_OUT_OF_MEMORY_H

// From now on an allocation that cannot be had anywhere in the program ends
// it with "Calculator: out of memory" on stderr and exit status 1, rather than
// an exception nothing catches (an abort).
void EndRunOnOutOfMemory();

#endif

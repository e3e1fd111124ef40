/*
 * Wait sources: descriptors the frame wait sleeps on besides the display,
 * each with an optional deadline, and what is done when they are ready.
 *
 * The backend's PlatformWaitEvents asks for them before it sleeps, polls them
 * beside its display connection, takes the earliest deadline into its
 * timeout, and hands back what the poll found in the same order. Whoever
 * has descriptors to watch (the accessibility module) installs its two
 * functions with SetWaitSourceHandler; with none installed there is nothing
 * to poll.
 */
#ifndef CALC_PLATFORM_WAIT_SOURCES_H
#define CALC_PLATFORM_WAIT_SOURCES_H

struct WaitSource {
    int fd;           // -1: no descriptor, only the deadline
    short events;     // poll(2) events
    double deadline;  // GetTime clock; 0: none
};

constexpr int WAIT_SOURCE_CAPACITY = 8;

// What to poll this wait: at most capacity sources, their count returned.
int CollectWaitSources(WaitSource *sources, int capacity);

// After the poll, the revents of the sources CollectWaitSources gave, in the
// same order; also when none was ready, so that deadlines are kept.
void DispatchWaitSources(const short *revents, int count);

struct WaitSourceHandler {
    int (*collect)(WaitSource *sources, int capacity);
    void (*dispatch)(const short *revents, int count);
};

// Installs the handler, or removes it (null).
void SetWaitSourceHandler(const WaitSourceHandler *handler);

#endif

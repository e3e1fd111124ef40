/*
 * Wait sources: the one handler the frame wait polls for, if any.
 */
#include "wait_sources.h"

namespace {

WaitSourceHandler installed;

}  // namespace

int CollectWaitSources(WaitSource *sources, int capacity)
{
    if (installed.collect == nullptr || capacity <= 0) return 0;
    return installed.collect(sources, capacity);
}

void DispatchWaitSources(const short *revents, int count)
{
    if (installed.dispatch != nullptr) installed.dispatch(revents, count);
}

void SetWaitSourceHandler(const WaitSourceHandler *handler)
{
    installed = handler != nullptr ? *handler : WaitSourceHandler{};
}

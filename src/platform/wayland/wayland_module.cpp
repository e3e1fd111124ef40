/*
 * The Wayland backend as a module of its own (calculator-wayland.so), which
 * the layer loads only when a run chooses Wayland: its one exported symbol
 * hands back the backend's table.
 */
#include "backend_table.h"

extern "C" __attribute__((visibility("default"))) const PlatformBackend *CalcBackendModuleEntry(int abiVersion)
{
    return abiVersion == CALC_BACKEND_MODULE_ABI_VERSION ? &WAYLAND_PLATFORM_BACKEND : nullptr;
}

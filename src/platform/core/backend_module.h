/*
 * A window backend in a shared module of its own, loaded with dlopen only
 * when the run chooses it (the Wayland one: an X11 run maps none of its
 * libraries). The module sits at a path relative to the program, in the
 * build tree as where it is installed; what it needs of the layer (the
 * core's events and state, the wait sources, the present path) the program
 * exports, its one copy (wayland/program_exports.list).
 */
#ifndef CALC_PLATFORM_BACKEND_MODULE_H
#define CALC_PLATFORM_BACKEND_MODULE_H

#include "backend_table.h"

struct BackendModule {
    void *library;                  // dlopen's handle, or null
    const PlatformBackend *backend; // its table, or null
};

// Loads the module at relativePath (from the program's folder) and asks its
// entry for the table; false when either fails, with why in problem
// (NUL-terminated), and nothing left loaded.
bool LoadBackendModule(BackendModule *module, const char *relativePath, char *problem, int capacity);

// Unmaps the module and whatever it alone brought in.
void UnloadBackendModule(BackendModule *module);

#endif

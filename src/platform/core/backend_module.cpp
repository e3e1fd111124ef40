/*
 * Loading a window backend's module (backend_module.h).
 */
#include "backend_module.h"

#include "program_path.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

// Resolves the path beside the program, opens the library and asks its entry for a table matching
// this ABI version. The struct is overwritten first, so one that still holds a library would lose
// its handle.
bool LoadBackendModule(BackendModule *module, const char *relativePath, char *problem, int capacity)
{
    *module = BackendModule{};
    char path[4096];
    if (!PathBesideProgram(relativePath, path, sizeof path)) {
        std::snprintf(problem, static_cast<size_t>(capacity), "the program's own path is not known");
        return false;
    }
    // RTLD_NOW makes unresolved functions fail here instead of at a later call.
    module->library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (module->library == nullptr) {
        // dlerror clears its message when read, so it is called once and kept.
        const char *why = dlerror();
        std::snprintf(problem, static_cast<size_t>(capacity), "%s", why != nullptr ? why : path);
        return false;
    }
    const auto entry = reinterpret_cast<BackendModuleEntry>(dlsym(module->library, CALC_BACKEND_MODULE_ENTRY_POINT));
    module->backend = entry != nullptr ? entry(CALC_BACKEND_MODULE_ABI_VERSION) : nullptr;
    if (module->backend == nullptr) {
        std::snprintf(problem, static_cast<size_t>(capacity), "%s: %s", path,
                      entry == nullptr ? "no backend entry" : "built for another version of the program");
        UnloadBackendModule(module);
        return false;
    }
    return true;
}

void UnloadBackendModule(BackendModule *module)
{
    // A null handle is skipped, and the reset makes a second unload harmless.
    if (module->library != nullptr) dlclose(module->library);
    *module = BackendModule{};
}

/*
 * Loading a window backend's module (backend_module.h).
 */
#include "backend_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// The program's folder joined to relativePath; false when it does not fit.
bool ModulePath(const char *relativePath, char *path, int capacity)
{
    const ssize_t length = readlink("/proc/self/exe", path, static_cast<size_t>(capacity) - 1);
    if (length <= 0) return false;
    path[length] = '\0';
    char *slash = std::strrchr(path, '/');
    if (slash == nullptr) return false;
    slash[1] = '\0';
    const size_t used = static_cast<size_t>(slash + 1 - path);
    if (used + std::strlen(relativePath) + 1 > static_cast<size_t>(capacity)) return false;
    std::strcat(path, relativePath);
    return true;
}

}  // namespace

bool LoadBackendModule(BackendModule *module, const char *relativePath, char *problem, int capacity)
{
    *module = BackendModule{};
    char path[4096];
    if (!ModulePath(relativePath, path, sizeof path)) {
        std::snprintf(problem, static_cast<size_t>(capacity), "the program's own path is not known");
        return false;
    }
    module->library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (module->library == nullptr) {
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
    if (module->library != nullptr) dlclose(module->library);
    *module = BackendModule{};
}

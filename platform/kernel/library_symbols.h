#pragma once
// Libraries opened while the program runs (dlopen), reached through tables
// of their functions.
#include <dlfcn.h>

#include <optional>

namespace kernel {

// Stores the library's function of that name; false when it has none.
template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
    void* const address = dlsym(library, name);
    function = reinterpret_cast<Function>(address);
    return address != nullptr;
}

// Opens the library and fills a table of its functions with
// resolveAll(library, table), which says whether it found them all. None
// when the library cannot be opened or lacks a function (it is closed again
// then). RTLD_LOCAL keeps its symbols, and those of the libraries it brings,
// out of the global scope. A library that gave its table is never closed:
// its state lives until the process ends.
template <typename Table, typename ResolveAll>
std::optional<Table> OpenFunctions(const char* soname, ResolveAll resolveAll) {
    void* const library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return std::nullopt;
    }
    Table table{};
    if (!resolveAll(library, table)) {
        dlclose(library);
        return std::nullopt;
    }
    return table;
}

}  // namespace kernel

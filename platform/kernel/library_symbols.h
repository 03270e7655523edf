#pragma once
// Functions of a library opened while the program runs (dlopen), by name.
#include <dlfcn.h>

namespace kernel {

// Stores the library's function of that name; false when it has none.
template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
    void* const address = dlsym(library, name);
    function = reinterpret_cast<Function>(address);
    return address != nullptr;
}

}  // namespace kernel

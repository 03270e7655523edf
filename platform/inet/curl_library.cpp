#include "platform/inet/curl_library.h"

#include <dlfcn.h>

#include <csignal>
#include <optional>

#include "platform/kernel/library_symbols.h"

namespace platform::http {
namespace {

using kernel::Resolve;

std::optional<CurlFunctions> Load() {
    // RTLD_LOCAL keeps curl's symbols and those of the libraries it brings
    // out of the global scope. The library is never closed: handles and
    // curl's global state live until the process ends.
    void* const library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return std::nullopt;
    }
    CurlFunctions f{};
    decltype(&curl_global_init) globalInit = nullptr;
    const bool complete = Resolve(library, "curl_global_init", globalInit) &&
                          Resolve(library, "curl_easy_init", f.easyInit) &&
                          Resolve(library, "curl_easy_setopt", f.easySetopt) &&
                          Resolve(library, "curl_easy_pause", f.easyPause) &&
                          Resolve(library, "curl_easy_cleanup", f.easyCleanup) &&
                          Resolve(library, "curl_multi_init", f.multiInit) &&
                          Resolve(library, "curl_multi_add_handle", f.multiAddHandle) &&
                          Resolve(library, "curl_multi_remove_handle", f.multiRemoveHandle) &&
                          Resolve(library, "curl_multi_perform", f.multiPerform) &&
                          Resolve(library, "curl_multi_poll", f.multiPoll) &&
                          Resolve(library, "curl_multi_info_read", f.multiInfoRead) &&
                          Resolve(library, "curl_multi_cleanup", f.multiCleanup) &&
                          Resolve(library, "curl_slist_append", f.slistAppend) &&
                          Resolve(library, "curl_slist_free_all", f.slistFreeAll);
    if (!complete) {
        dlclose(library);
        return std::nullopt;
    }
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        return std::nullopt;
    }
    // A peer that closes while TLS data goes out must fail that write, not
    // end the program.
    std::signal(SIGPIPE, SIG_IGN);
    return f;
}

}  // namespace

const CurlFunctions* Curl() {
    // Initialised once; threads whose first exchange starts at the same time
    // wait here for the one that loads.
    static const std::optional<CurlFunctions> functions = Load();
    return functions ? &*functions : nullptr;
}

}  // namespace platform::http

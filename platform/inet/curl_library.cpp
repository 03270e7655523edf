#include "platform/inet/curl_library.h"

#include <csignal>
#include <optional>

#include "platform/kernel/library_symbols.h"

namespace platform::http {
namespace {

using kernel::Resolve;

std::optional<CurlFunctions> Load() {
    decltype(&curl_global_init) globalInit = nullptr;
    std::optional<CurlFunctions> functions = kernel::OpenFunctions<CurlFunctions>(
        "libcurl.so.4", [&globalInit](void* library, CurlFunctions& f) {
            return Resolve(library, "curl_global_init", globalInit) &&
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
        });
    if (!functions || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        return std::nullopt;
    }
    // A peer that closes while TLS data goes out must fail that write, not
    // end the program.
    std::signal(SIGPIPE, SIG_IGN);
    return functions;
}

}  // namespace

const CurlFunctions* Curl() {
    // Initialised once; threads whose first exchange starts at the same time
    // wait here for the one that loads.
    static const std::optional<CurlFunctions> functions = Load();
    return functions ? &*functions : nullptr;
}

}  // namespace platform::http

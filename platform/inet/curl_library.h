#pragma once
// libcurl, opened by the first exchange instead of by the dynamic loader at
// start-up. libcurl brings some thirty libraries (TLS, Kerberos, LDAP, SSH)
// whose loading and constructors cost every start several milliseconds
// before the first window, while the program's first exchange comes later.
// The curl headers still give the types and constants; the functions are
// reached through this table.
#include <curl/curl.h>

namespace platform::http {

struct CurlFunctions {
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_setopt) easySetopt;  // variadic, as the library's own
    decltype(&curl_easy_pause) easyPause;
    decltype(&curl_easy_cleanup) easyCleanup;
    decltype(&curl_multi_init) multiInit;
    decltype(&curl_multi_add_handle) multiAddHandle;
    decltype(&curl_multi_remove_handle) multiRemoveHandle;
    decltype(&curl_multi_perform) multiPerform;
    decltype(&curl_multi_poll) multiPoll;
    decltype(&curl_multi_info_read) multiInfoRead;
    decltype(&curl_multi_cleanup) multiCleanup;
    decltype(&curl_slist_append) slistAppend;
    decltype(&curl_slist_free_all) slistFreeAll;
};

// The library's functions. The first call, from whichever thread, opens
// libcurl.so.4 and runs curl_global_init; every later call returns the same
// table. Null when the library cannot be opened, lacks one of the functions
// or fails to initialise: then no exchange can be made.
const CurlFunctions* Curl();

}  // namespace platform::http

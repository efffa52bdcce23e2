/*
 * Fills a table of libcurl functions from a shared library opened at run time, then runs libcurl's
 * global initialisation. Callers share one table through Curl and ask Loaded before using any
 * pointer in it.
 */
#include "platform/curl/curl_library.h"

#include "platform/late_library.h"

namespace halvane {

bool CurlLibrary::Load(const char* soname) {
  bool ok = OpenLateLibrary(soname, "playing offline",
                            {HALVANE_LATE(global_init, curl_global_init), HALVANE_LATE(multi_init, curl_multi_init),
                             HALVANE_LATE(multi_cleanup, curl_multi_cleanup),
                             HALVANE_LATE(multi_wakeup, curl_multi_wakeup),
                             HALVANE_LATE(multi_add_handle, curl_multi_add_handle),
                             HALVANE_LATE(multi_remove_handle, curl_multi_remove_handle),
                             HALVANE_LATE(multi_perform, curl_multi_perform),
                             HALVANE_LATE(multi_info_read, curl_multi_info_read),
                             HALVANE_LATE(multi_poll, curl_multi_poll), HALVANE_LATE(easy_init, curl_easy_init),
                             HALVANE_LATE(easy_cleanup, curl_easy_cleanup), HALVANE_LATE(easy_setopt, curl_easy_setopt),
                             HALVANE_LATE(easy_getinfo, curl_easy_getinfo),
                             HALVANE_LATE(easy_strerror, curl_easy_strerror),
                             HALVANE_LATE(slist_append, curl_slist_append),
                             HALVANE_LATE(slist_free_all, curl_slist_free_all)},
                            &error);
  // Runs only after every name was resolved, since global_init is itself one of the loaded
  // pointers.
  if (ok && global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    error = "curl_global_init failed";
    // Loaded looks at easy_init alone, so clearing it marks the whole table unusable although the
    // other pointers stay set.
    easy_init = nullptr;
    return false;
  }
  return ok;
}

const CurlLibrary& Curl() { return OpenedOnce<CurlLibrary>(); }

}  // namespace halvane

#pragma once
// libcurl, opened when the game first goes online (after the first frame) rather than at program start.
#include <curl/curl.h>

#include <string>

namespace halvane {

struct CurlLibrary {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_multi_poll) multi_poll = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;

  static constexpr const char* kSoname = "libcurl.so.4";
  // Fills the table from `soname` and starts libcurl; false (logged once) when it cannot be had.
  bool Load(const char* soname = kSoname);
  bool Loaded() const { return easy_init != nullptr; }
  std::string error;  // why it is not loaded
};

// The process's libcurl, opened at the first call; not Loaded() when the machine has none.
const CurlLibrary& Curl();

}  // namespace halvane

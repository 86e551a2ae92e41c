#pragma once
// libcurl, loaded by the first web client rather than with the program: the library and the two
// dozen it brings (TLS, Kerberos, LDAP, SSH, IDN...) took every start about 10 ms of dynamic
// loading before main. The web client loads it on its own thread.
#include <curl/curl.h>

#include <string>

namespace rc {

struct CurlApi {
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_multi_init) multi_init;
  decltype(&curl_multi_add_handle) multi_add_handle;
  decltype(&curl_multi_remove_handle) multi_remove_handle;
  decltype(&curl_multi_perform) multi_perform;
  decltype(&curl_multi_info_read) multi_info_read;
  decltype(&curl_multi_poll) multi_poll;
  decltype(&curl_multi_wakeup) multi_wakeup;
  decltype(&curl_multi_cleanup) multi_cleanup;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;

  // The functions, initialised once per process; null with the reason in `error` when the
  // library cannot be loaded. Safe from any thread.
  static const CurlApi* get(std::string* error);
};

}  // namespace rc

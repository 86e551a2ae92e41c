/*
 * Loads libcurl at run time and gathers its functions into a table of pointers. CurlApi::get() is
 * the way in: its first call opens the library, looks up each function and starts libcurl, in that
 * order. A failure at any of these steps yields an error text instead of a table.
 */
#include "platform/net/curl_api.hpp"

#include <dlfcn.h>

#include <optional>

namespace rc {

namespace {

constexpr const char* kLibrary = "libcurl.so.4";

struct Loaded {
  std::optional<CurlApi> api;
  std::string error;
};

template <class F>
bool bind(void* library, const char* name, F& f, std::string& missing) {
  // dlsym returns an untyped address, so the call is only valid if the type of f matches the named
  // function.
  f = reinterpret_cast<F>(dlsym(library, name));
  if (!f) missing = name;
  return f != nullptr;
}

Loaded load() {
  Loaded out;
  // Kept until exit: the library's threads and handlers may outlive any one client.
  void* lib = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = dlerror();
    out.error = std::string("The web library cannot be loaded: ") + (why ? why : kLibrary);
    return out;
  }
  CurlApi a{};
  std::string missing;
  decltype(&curl_global_init) global_init = nullptr;
  // The && chain stops at the first failure, so missing holds the name of the first function not
  // found.
  const bool all =
      bind(lib, "curl_global_init", global_init, missing) && bind(lib, "curl_easy_init", a.easy_init, missing) &&
      bind(lib, "curl_easy_setopt", a.easy_setopt, missing) &&
      bind(lib, "curl_easy_getinfo", a.easy_getinfo, missing) &&
      bind(lib, "curl_easy_cleanup", a.easy_cleanup, missing) &&
      bind(lib, "curl_easy_strerror", a.easy_strerror, missing) &&
      bind(lib, "curl_multi_init", a.multi_init, missing) &&
      bind(lib, "curl_multi_add_handle", a.multi_add_handle, missing) &&
      bind(lib, "curl_multi_remove_handle", a.multi_remove_handle, missing) &&
      bind(lib, "curl_multi_perform", a.multi_perform, missing) &&
      bind(lib, "curl_multi_info_read", a.multi_info_read, missing) &&
      bind(lib, "curl_multi_poll", a.multi_poll, missing) && bind(lib, "curl_multi_wakeup", a.multi_wakeup, missing) &&
      bind(lib, "curl_multi_cleanup", a.multi_cleanup, missing) &&
      bind(lib, "curl_slist_append", a.slist_append, missing) &&
      bind(lib, "curl_slist_free_all", a.slist_free_all, missing);
  if (!all) {
    out.error = std::string("The web library ") + kLibrary + " has no " + missing + " (too old a version?)";
    return out;
  }
  // Global set-up has to come before other use of libcurl, so it runs here, before the table is
  // handed out, and its pointer is not kept.
  if (const CURLcode code = global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
    out.error = std::string("The web library cannot start: ") + a.easy_strerror(code);
    return out;
  }
  out.api = a;
  return out;
}

}  // namespace

const CurlApi* CurlApi::get(std::string* error) {
  // A function-local static is initialised once, even with several threads calling. A failure is
  // kept too: later calls return null with the same text and do not try again.
  static const Loaded loaded = load();
  if (!loaded.api && error) *error = loaded.error;
  return loaded.api ? &*loaded.api : nullptr;
}

}  // namespace rc

#include "platform/net/form.hpp"

#include <curl/curl.h>

#include <memory>

namespace rc {

namespace {

std::string escape(const std::string& s) {
  // curl_easy_escape needs no handle since 7.82.
  std::unique_ptr<char, decltype(&curl_free)> out(curl_easy_escape(nullptr, s.data(), int(s.size())), &curl_free);
  return out ? std::string(out.get()) : std::string();
}

}  // namespace

std::string Form::encode() const {
  std::string body;
  for (const auto& [name, value] : fields_) {
    if (!body.empty()) body += '&';
    body += escape(name);
    body += '=';
    body += escape(value);
  }
  return body;
}

}  // namespace rc

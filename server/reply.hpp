// What a request handler answers: a status and a short plain-text (or JSON, or picture) body.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rcserver {

struct Reply {
  int status = 200;
  std::string body;
  std::string content_type = "text/plain; charset=utf-8";
  // A large body kept by its route (a served file), written instead of `body` without a copy.
  std::shared_ptr<const std::string> shared_body{};
  // More header fields (name, value), e.g. ETag; Cache-Control here wins over the route's.
  std::vector<std::pair<std::string, std::string>> headers{};
};

inline Reply bad_request(std::string reason) { return {400, std::move(reason) + "\n"}; }
inline Reply too_many_requests() { return {429, "too many requests\n"}; }

// The fields of a form body or a query string, as the HTTP layer parsed them.
using Fields = std::multimap<std::string, std::string>;

// Read access to request fields that refuses a field given twice.
class Form {
 public:
  explicit Form(const Fields& fields) : fields_(fields) {}
  bool has(const std::string& name) const { return fields_.count(name) > 0; }
  const std::string* get(const std::string& name) const {
    const auto it = fields_.find(name);
    return it == fields_.end() ? nullptr : &it->second;
  }
  // The first field name given more than once, or empty.
  std::string repeated() const {
    for (auto it = fields_.begin(); it != fields_.end(); it = fields_.upper_bound(it->first))
      if (fields_.count(it->first) > 1) return it->first;
    return {};
  }

 private:
  const Fields& fields_;
};

// Who sent a request: the address (the proxy's X-Forwarded-For entry when behind one) and its country.
struct Client {
  std::string address;
  std::string country;  // two lower-case letters, or empty when unknown
};

}  // namespace rcserver

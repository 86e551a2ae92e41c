#pragma once
// A URL-encoded form (application/x-www-form-urlencoded): fields in the order they were added.
#include <string>
#include <utility>
#include <vector>

namespace rc {

class Form {
 public:
  Form& add(std::string name, std::string value) {
    fields_.emplace_back(std::move(name), std::move(value));
    return *this;
  }
  const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
  // name=value pairs joined by "&", each side escaped with curl's own escaping.
  std::string encode() const;

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace rc

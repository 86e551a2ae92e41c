#pragma once
// Where a check is in a content file's JSON, kept as steps and made into text ("/objects/0/name")
// only for a message: a file without mistakes is checked without ever naming a place.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rc {

class JsonPath {
 public:
  // One step deeper for the scope of the object; the key's text must outlive it.
  class Step {
   public:
    Step(JsonPath& path, std::string_view key) : path_(path) { path_.steps_.push_back({key, 0}); }
    Step(JsonPath& path, std::size_t index) : path_(path) { path_.steps_.push_back({{}, index + 1}); }
    ~Step() { path_.steps_.pop_back(); }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

   private:
    JsonPath& path_;
  };

  std::string str() const {
    std::string out;
    for (const Part& p : steps_) {
      out += '/';
      if (p.index)
        out += std::to_string(p.index - 1);
      else
        out += p.key;
    }
    return out;
  }

 private:
  struct Part {
    std::string_view key;
    std::size_t index;  // the array index + 1; 0 for a key
  };
  std::vector<Part> steps_;
};

}  // namespace rc

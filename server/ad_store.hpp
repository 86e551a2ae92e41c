// The house ads: per tag, a link, a picture (a URL, or a picture kept in the database and served
// at "/ads/<name>") and a click count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/database.hpp"

namespace rcserver {

struct AdRow {
  std::int64_t id = 0;
  std::string tag;
  std::string link;
  std::string image;  // an https URL, or "/ads/<name>" for a picture kept here
  std::int64_t clicks = 0;
};

struct AdImage {
  std::string content_type;
  std::string data;
};

class AdStore {
 public:
  explicit AdStore(Database& db) : db_(db) {}

  // Adds an ad; with `picture`, the picture is kept under `image` ("/ads/<name>") in the same transaction.
  std::int64_t add(const std::string& tag, const std::string& link, const std::string& image,
                   const std::optional<AdImage>& picture, std::int64_t now_ms);
  std::vector<AdRow> list(const std::optional<std::string>& tag = std::nullopt);
  bool remove(std::int64_t id);
  // Counts one click; false when no ad has that id.
  bool click(std::int64_t id);
  std::optional<AdImage> image(const std::string& name);

 private:
  Database& db_;
};

}  // namespace rcserver

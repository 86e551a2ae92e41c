/*
 * Keeps ads and their pictures in two tables, each method running as one Database read or write.
 * An ad refers to a stored picture by its image text, while ad_images holds the bare name, so the
 * prefix is cut off before a picture is inserted or deleted. Several ads may share one picture.
 */
#include "server/ad_store.hpp"

namespace rcserver {
namespace {

constexpr std::string_view kLocalPrefix = "/ads/";

// Relies on the column order id, tag, link, image, clicks in both SELECTs of list(); the numbers
// arrive as text.
AdRow to_ad(const Row& r) { return {std::stoll(r[0]), r[1], r[2], r[3], std::stoll(r[4])}; }

}  // namespace

std::int64_t AdStore::add(const std::string& tag, const std::string& link, const std::string& image,
                          const std::optional<AdImage>& picture, std::int64_t now_ms) {
  return db_.write([&](Connection& c) {
    // With a picture, image must start with the prefix: "/ads/ab.png" is stored under "ab.png".
    if (picture)
      c.query("INSERT INTO ad_images (name, content_type, data) VALUES ($1, $2, $3)",
              {image.substr(kLocalPrefix.size()), picture->content_type, Param::blob(picture->data)});
    const auto rows = c.query("INSERT INTO ads (tag, link, image, created) VALUES ($1, $2, $3, $4) RETURNING id",
                              {tag, link, image, std::to_string(now_ms)});
    return std::stoll(rows.front().front());
  });
}

std::vector<AdRow> AdStore::list(const std::optional<std::string>& tag) {
  return db_.read([&](Connection& c) {
    const auto rows = tag ? c.query("SELECT id, tag, link, image, clicks FROM ads WHERE tag = $1 ORDER BY id", {*tag})
                          : c.query("SELECT id, tag, link, image, clicks FROM ads ORDER BY id");
    std::vector<AdRow> out;
    for (const Row& r : rows) out.push_back(to_ad(r));
    return out;
  });
}

bool AdStore::remove(std::int64_t id) {
  return db_.write([&](Connection& c) {
    const auto rows = c.query("DELETE FROM ads WHERE id = $1 RETURNING image", {std::to_string(id)});
    if (rows.empty()) return false;
    const std::string& image = rows.front().front();
    if (image.starts_with(kLocalPrefix)) {
      // The ad's own row is already gone here, so the picture goes too unless another ad still
      // uses it.
      c.query("DELETE FROM ad_images WHERE name = $1 AND NOT EXISTS (SELECT 1 FROM ads WHERE image = $2)",
              {image.substr(kLocalPrefix.size()), image});
    }
    return true;
  });
}

bool AdStore::click(std::int64_t id) {
  return db_.write([&](Connection& c) {
    // RETURNING yields a row just when the id exists, and adding in SQL needs no earlier read of
    // the count.
    return !c.query("UPDATE ads SET clicks = clicks + 1 WHERE id = $1 RETURNING id", {std::to_string(id)}).empty();
  });
}

std::optional<AdImage> AdStore::image(const std::string& name) {
  return db_.read([&](Connection& c) -> std::optional<AdImage> {
    const auto rows = c.query("SELECT content_type, data FROM ad_images WHERE name = $1", {name});
    if (rows.empty()) return std::nullopt;
    return AdImage{rows.front()[0], rows.front()[1]};
  });
}

}  // namespace rcserver

#pragma once
// Pictures for UI images, decoded with SDL2_image from PNG or JPEG files under the content
// folder, uploaded once per path. A picture that cannot be read, or is larger than the cap,
// is reported once in the log and drawn as a plain rectangle.
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/engine/math.hpp"
#include "platform/system/log.hpp"
#include "platform/system/picture.hpp"

namespace rc {

class ContentFiles;

struct Texture {
  // The picture in a grid of kCellGrid x kCellGrid cells, rows from the top: bit
  // row * kCellGrid + col is set where a texel of the cell or next to it (which filtering reads)
  // shows anything, so a picture that is mostly clear (a ring) is drawn only where it shows.
  static constexpr int kCellGrid = 8;
  static constexpr std::uint64_t kAllCells = ~std::uint64_t(0);

  GLuint id = 0;
  int width = 0, height = 0;
  std::uint64_t visible_cells = kAllCells;

  bool visible(int col, int row) const { return (visible_cells >> (row * kCellGrid + col)) & 1u; }
};

class TextureCache {
 public:
  static constexpr int kMaxDimension = 4096;
  static constexpr long kMaxFileBytes = 16L * 1024 * 1024;

  TextureCache(std::string content_dir, Log& log);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The picture for a sprite path ("UI/knob" or "UI/knob.png"), or null.
  const Texture* find(const std::string& sprite);
  // The texture of a picture made at run time, uploaded the first time it is drawn; textures of
  // pictures nobody holds any more are freed then.
  const Texture* find(const std::shared_ptr<const Picture>& picture);

 private:
  Texture load(const std::string& sprite);

  std::string content_dir_;
  std::unique_ptr<ContentFiles> files_;  // null for a folder without an index
  Log& log_;
  std::unordered_map<std::string, Texture> textures_;  // a failed path keeps id 0
  struct Uploaded {
    std::weak_ptr<const Picture> picture;
    Texture texture;
  };
  std::unordered_map<const Picture*, Uploaded> pictures_;
};

}  // namespace rc

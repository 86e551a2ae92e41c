#pragma once
// Pictures for UI images, decoded with SDL2_image from PNG or JPEG files under the content
// folder, uploaded once per path. A picture that cannot be read, or is larger than the cap,
// is reported once in the log and drawn as a plain rectangle.
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "platform/engine/math.hpp"
#include "platform/system/log.hpp"

namespace rc {

struct Texture {
  GLuint id = 0;
  int width = 0, height = 0;
};

class TextureCache {
 public:
  static constexpr int kMaxDimension = 4096;
  static constexpr long kMaxFileBytes = 16L * 1024 * 1024;

  TextureCache(std::string content_dir, Log& log) : content_dir_(std::move(content_dir)), log_(log) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The picture for a sprite path ("UI/knob" or "UI/knob.png"), or null.
  const Texture* find(const std::string& sprite);

 private:
  Texture load(const std::string& sprite);

  std::string content_dir_;
  Log& log_;
  std::unordered_map<std::string, Texture> textures_;  // a failed path keeps id 0
};

}  // namespace rc

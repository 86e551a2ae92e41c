/*
 * Makes GL textures from picture files under the content folder and from pixels made at run time,
 * keeping each kind in its own map. Both routes end in upload(), which also works out which cells
 * of the picture show anything. A sprite path is tried once, and its result, failure included,
 * stays until the cache goes. Run-time pictures are held weakly, and textures of vanished ones are
 * freed when another is uploaded.
 */
#include "platform/render/gl/texture_cache.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/content/content_files.hpp"
#include "platform/system/contained_path.hpp"

namespace rc {

namespace {

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// The name as given wins over one with an extension added; an empty result means no file was
// found. The error_code overloads keep a file system error from throwing.
std::string resolve(const std::string& dir, const std::string& sprite) {
  namespace fs = std::filesystem;
  const fs::path base = fs::path(dir) / sprite;
  std::error_code ec;
  if (fs::is_regular_file(base, ec)) return base.string();
  for (const char* ext : {".png", ".jpg", ".jpeg"}) {
    fs::path p = base;
    p += ext;
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

// Which cells of the picture show anything (see Texture::visible_cells): a texel shows in its own
// cell and, through filtering, in a neighbour's next to it.
std::uint64_t visible_cells(const unsigned char* rgba, int width, int height, int row_length) {
  constexpr int n = Texture::kCellGrid;
  // With fewer than 8 texels a side some cells would hold no texel, so every cell counts as
  // visible.
  if (width < n || height < n) return Texture::kAllCells;
  // With 64 texels, 7 falls in cell 0 and 8 in cell 1. The clamp covers the neighbours just off
  // either edge, -1 and `size`.
  const auto cell_of = [](int texel, int size) { return std::clamp(texel * n / size, 0, n - 1); };
  // The columns of cells each texel column shows in.
  std::vector<std::uint8_t> columns(std::size_t(width), 0);
  // Of 64 columns, column 7 has neighbours 6 and 8, so it gets bits 0 and 1.
  for (int x = 0; x < width; ++x)
    for (int c = cell_of(x - 1, width); c <= cell_of(x + 1, width); ++c)
      columns[std::size_t(x)] |= std::uint8_t(1u << c);
  std::uint64_t cells = 0;
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = rgba + std::size_t(y) * std::size_t(row_length) * 4;
    unsigned shown = 0;
    for (int x = 0; x < width; ++x)
      if (row[x * 4 + 3] != 0) shown |= columns[std::size_t(x)];
    // The row's bits go into each row of cells it touches: texel row 7 of 64 marks cell rows 0 and
    // 1.
    for (int r = cell_of(y - 1, height); r <= cell_of(y + 1, height); ++r) cells |= std::uint64_t(shown) << (r * n);
  }
  return cells;
}

// Expects t.width and t.height to be set. `row_length` counts texels, not bytes, and exceeds the
// width when rows are padded.
void upload(Texture& t, const void* pixels, int row_length) {
  t.visible_cells = visible_cells(static_cast<const unsigned char*>(pixels), t.width, t.height, row_length);
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Rows run top to bottom; the UI's texture coordinates take v = 0 at the top.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, row_length);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // This setting belongs to the context, so leaving it would skew later uploads of other widths.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // There are no mipmaps, and GL's default minifying filter needs them for the texture to be
  // complete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

TextureCache::TextureCache(std::string content_dir, Log& log) : content_dir_(std::move(content_dir)), log_(log) {
  std::string why;
  files_ = ContentFiles::open(content_dir_, &why);
  // A null files_ is not an error in itself; only a stated reason is logged.
  if (!why.empty()) log_.error("Pictures: " + why);
}

TextureCache::~TextureCache() {
  for (auto& [path, t] : textures_)
    if (t.id) glDeleteTextures(1, &t.id);
  for (auto& [key, u] : pictures_)
    if (u.texture.id) glDeleteTextures(1, &u.texture.id);
}

const Texture* TextureCache::find(const std::shared_ptr<const Picture>& picture) {
  // The size must match exactly, since upload() reads width * height * 4 bytes.
  if (!picture || picture->width <= 0 || picture->height <= 0 ||
      picture->rgba.size() != std::size_t(picture->width) * std::size_t(picture->height) * 4)
    return nullptr;
  auto it = pictures_.find(picture.get());
  // An address can come back for a new picture once the old one is gone.
  if (it != pictures_.end() && it->second.picture.lock() == picture) return &it->second.texture;
  // Runs only before an upload, so pictures already known cost no sweep. It also deletes a stale
  // texture under this same address before its entry is overwritten.
  for (auto i = pictures_.begin(); i != pictures_.end();) {
    if (i->second.picture.expired()) {
      glDeleteTextures(1, &i->second.texture.id);
      i = pictures_.erase(i);
    } else {
      ++i;
    }
  }
  Uploaded u{picture, Texture{0, picture->width, picture->height}};
  upload(u.texture, picture->rgba.data(), picture->width);
  return &(pictures_[picture.get()] = std::move(u)).texture;
}

const Texture* TextureCache::find(const std::string& sprite) {
  auto it = textures_.find(sprite);
  if (it == textures_.end()) it = textures_.emplace(sprite, load(sprite)).first;
  // The pointer stays good as the map grows, because unordered_map does not move its elements.
  return it->second.id ? &it->second : nullptr;
}

Texture TextureCache::load(const std::string& sprite) {
  // Comes before any lookup, so a refused path never reaches the file system or the index.
  if (!contained_path(content_dir_, sprite)) {
    log_.error("Picture path outside the content folder: " + sprite);
    return {};
  }
  // From the content's index or archive when it has one (as a phone's package), else by path.
  std::string path, bytes, why;
  if (files_) {
    // The empty extension comes first, so a name that is already complete wins; after the first
    // hit the rest are skipped.
    for (const char* ext : {"", ".png", ".jpg", ".jpeg"})
      if (path.empty() && files_->has(sprite + ext)) path = sprite + ext;
  } else {
    path = resolve(content_dir_, sprite);
  }
  if (path.empty()) {
    log_.error("Picture not found: " + sprite);
    return {};
  }
  std::error_code ec;
  if (files_ && !files_->read(path, bytes, why)) {
    log_.error("Cannot read the picture " + path + ": " + why);
    return {};
  }
  // Checked before decoding. The cap also keeps the size within the int cast below, and a failing
  // file_size answers the largest value, so it lands here too.
  if ((files_ ? std::uintmax_t(bytes.size()) : std::filesystem::file_size(path, ec)) > std::uintmax_t(kMaxFileBytes)) {
    log_.error("Picture too large: " + path);
    return {};
  }
  // The 1 has SDL_image close the stream; the stream reads `bytes` in place rather than copying
  // it.
  SurfacePtr raw(files_ ? IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1) : IMG_Load(path.c_str()));
  if (!raw) {
    log_.error("Cannot read the picture " + path + ": " + IMG_GetError());
    return {};
  }
  if (raw->w > kMaxDimension || raw->h > kMaxDimension || raw->w <= 0 || raw->h <= 0) {
    log_.error("Picture too large: " + path);
    return {};
  }
  // Gives every format the byte order R, G, B, A that upload() and the alpha test in
  // visible_cells() rely on.
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) {
    log_.error("Cannot convert the picture " + path + ": " + SDL_GetError());
    return {};
  }
  Texture t{0, rgba->w, rgba->h};
  SDL_LockSurface(rgba.get());
  // The pitch is in bytes and may include padding; divided by 4 it is the row length in texels.
  upload(t, rgba->pixels, rgba->pitch / 4);
  SDL_UnlockSurface(rgba.get());
  return t;
}

}  // namespace rc

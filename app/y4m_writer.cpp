/*
 * Converts RGBA pictures to planar 4:2:0 frames and streams them to the file. The first accepted
 * picture writes the header and fixes the size; later ones are fitted to it.
 */
#include "app/y4m_writer.hpp"

#include <algorithm>
#include <cmath>

namespace rc {

Y4mWriter::Y4mWriter(const std::string& path, int fps) : out_(path, std::ios::binary | std::ios::trunc), fps_(fps) {}

void Y4mWriter::add(int width, int height, const std::vector<std::uint8_t>& rgba, int copies) {
  // Below 2 pixels a side would round down to 0, which width_ uses to mean that no header is
  // written yet.
  if (!out_ || copies <= 0 || width < 2 || height < 2) return;
  if (width_ == 0) {
    width_ = width & ~1;
    height_ = height & ~1;
    out_ << "YUV4MPEG2 W" << width_ << " H" << height_ << " F" << fps_ << ":1 Ip A1:1 C420jpeg\n";
  }
  const int w = width_, h = height_;
  // Full-size luma plus two quarter-size chroma planes: 4x2 pixels take 8 + 2 + 2 = 12 bytes.
  planes_.assign(std::size_t(w) * h * 3 / 2, 0);
  std::uint8_t* y = planes_.data();
  std::uint8_t* u = y + std::size_t(w) * h;
  std::uint8_t* v = u + std::size_t(w / 2) * (h / 2);
  const auto pixel = [&](int x, int row) -> const std::uint8_t* {
    static constexpr std::uint8_t kBlack[4] = {0, 0, 0, 255};
    // The stride is this picture's own width, which may differ from the video's.
    return x < width && row < height ? &rgba[(std::size_t(row) * width + x) * 4] : kBlack;
  };
  const auto clamp8 = [](float f) { return std::uint8_t(std::clamp(std::lround(f), 0L, 255L)); };
  for (int row = 0; row < h; ++row)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = pixel(x, row);
      y[std::size_t(row) * w + x] = clamp8(0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]);
    }
  for (int row = 0; row < h / 2; ++row)
    for (int x = 0; x < w / 2; ++x) {
      float r = 0, g = 0, b = 0;
      for (int k = 0; k < 4; ++k) {
        // The low bit of k picks the column, the high bit the row of the 2x2 block.
        const std::uint8_t* p = pixel(2 * x + (k & 1), 2 * row + (k >> 1));
        r += p[0] / 4.0f;
        g += p[1] / 4.0f;
        b += p[2] / 4.0f;
      }
      // Pure blue gives 255.5, which rounds to 256, so the clamp is needed.
      u[std::size_t(row) * (w / 2) + x] = clamp8(128.0f - 0.168736f * r - 0.331264f * g + 0.5f * b);
      v[std::size_t(row) * (w / 2) + x] = clamp8(128.0f + 0.5f * r - 0.418688f * g - 0.081312f * b);
    }
  for (int i = 0; i < copies; ++i) {
    out_ << "FRAME\n";
    out_.write(reinterpret_cast<const char*>(planes_.data()), std::streamsize(planes_.size()));
    ++frames_;
  }
}

bool Y4mWriter::close() {
  out_.close();
  // Failures of earlier writes still show here, since closing doesn't clear them.
  return !out_.fail();
}

}  // namespace rc

#pragma once
// Writes pictures as a YUV4MPEG2 video (4:2:0, full-range BT.601), which any encoder reads.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace rc {

class Y4mWriter {
 public:
  // Opens `path` for a video of `fps` frames a second; ok() says whether it opened.
  Y4mWriter(const std::string& path, int fps);
  bool ok() const { return bool(out_); }
  // Adds `copies` frames of the RGBA picture (top row first). The first picture sets the video's
  // size (odd sizes lose their last row or column); a later one of another size is cropped or
  // padded to it.
  void add(int width, int height, const std::vector<std::uint8_t>& rgba, int copies = 1);
  int frames() const { return frames_; }
  // Flushes the file; false when something could not be written.
  bool close();

 private:
  std::ofstream out_;
  int fps_;
  int width_ = 0, height_ = 0;
  int frames_ = 0;
  std::vector<std::uint8_t> planes_;
};

}  // namespace rc

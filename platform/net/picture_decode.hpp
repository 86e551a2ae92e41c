#pragma once
// Decodes downloaded PNG or JPEG bytes with SDL2_image into an RGBA picture. The size in pixels
// is read from the file's header first, so a small file that claims a huge picture is refused
// before anything is decoded.
#include <memory>
#include <string>
#include <string_view>

#include "platform/system/picture.hpp"

namespace rc {

// Null with `error` set when the bytes are no PNG or JPEG, are broken, or the picture is wider
// or taller than `max_dimension`, or of more than `max_pixels` pixels.
std::shared_ptr<const Picture> decode_picture(std::string_view bytes, int max_dimension, long max_pixels,
                                              std::string* error);

}  // namespace rc

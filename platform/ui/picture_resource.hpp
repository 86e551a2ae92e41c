#pragma once
// Picture resources by path under the content folder ("flags/id" finds flags/id.png), with a
// distinct answer when there is none. Paths that leave the content folder find nothing. Content
// with an index or packed in one archive (the engine's ContentFiles service) is asked through it.
#include <string_view>

namespace rc {

class Engine;

bool picture_resource_exists(const Engine& engine, std::string_view path);

}  // namespace rc

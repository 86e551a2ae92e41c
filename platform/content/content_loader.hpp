#pragma once
// Loads the game's content: scenes from content/scenes/NAME.json, object templates from
// content/resources/PATH.json (resource path "Airplanes/Trainer" for
// content/resources/Airplanes/Trainer.json). Every file is checked against the registered
// component classes; a broken file is refused with its file name and JSON path.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/prototype.hpp"
#include "platform/engine/registry.hpp"

namespace rc {

// Parses and checks one file's JSON text, with templates taken from `known`; errors are
// appended as "file: /json/path: text" and a file with errors answers null.
std::unique_ptr<Prototype> parse_prototype(const std::string& text, const std::string& source, const std::string& path,
                                           bool is_scene, const ComponentRegistry& registry, const Resources& known,
                                           std::vector<std::string>& errors);

// Loads and checks every scene and template below `dir`, cross-checking template
// references. An object {"template": "path", ...} is a copy of that template, with the members
// it gives overriding the template's; a component of a type the template has overrides that
// component's fields, other components and all children are appended.
// Answers the errors; none means the content is sound.
std::vector<std::string> load_content(const std::filesystem::path& dir, const ComponentRegistry& registry,
                                      Resources& out);

}  // namespace rc

#pragma once
// The name of the system the game runs on, named as SDL names it ("Linux", "Android",
// "iOS"), for the lines that say where the game runs.
namespace rc {

const char* platform_name();

}  // namespace rc

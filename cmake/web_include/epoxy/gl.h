#pragma once
// The web build's GL: WebGL 2 through emscripten's GL ES 3 header, where the native build loads
// its functions through libepoxy.
#include <GLES3/gl3.h>

# The libraries of the web build (scripts/web.sh): SDL2, SDL2_image, Bullet, FreeType and SQLite
# built from Debian's sources into RCFLIGHT_WEB_DEPS, the header-only ones copied beside them,
# OpenAL and GL ES 3 (WebGL 2) from emscripten itself. Each gets the target name the native
# build's packages give it, so the folders' CMakeLists.txt read the same for both.
set(RCFLIGHT_WEB_DEPS "" CACHE PATH "Prefix of the web build's libraries (scripts/web.sh makes it)")
set(RCFLIGHT_WEB_OUT "${PROJECT_BINARY_DIR}/web" CACHE PATH "Folder of the page: index.html, script, wasm, data")
if(NOT EXISTS "${RCFLIGHT_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "RCFLIGHT_WEB_DEPS (${RCFLIGHT_WEB_DEPS}) holds no web libraries: build with scripts/web.sh")
endif()
set(web_inc ${RCFLIGHT_WEB_DEPS}/include)
set(web_lib ${RCFLIGHT_WEB_DEPS}/lib)
# Every object shares the one pthread memory (the game's workers are threads).
add_compile_options(-pthread)
# What emscripten's C++ library (libc++ 13) lacks of C++20 and the game uses: <coroutine> from
# its experimental one, std::jthread and stop tokens, make_unique_for_overwrite, bit_cast and the
# floating-point to_chars/from_chars.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/cmake/web_include)
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-pthread)
# The game catches exceptions (start-up, content errors): emscripten's JavaScript-based ones, the
# form its prebuilt C++ library has.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

function(rc_web_target name)
  cmake_parse_arguments(arg "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(arg_INCLUDES)
    target_include_directories(${name} SYSTEM INTERFACE ${arg_INCLUDES})
  endif()
  target_link_libraries(${name} INTERFACE ${arg_LIBS})
  if(arg_OPTIONS)
    target_link_options(${name} INTERFACE ${arg_OPTIONS})
  endif()
endfunction()

rc_web_target(SDL2::SDL2 INCLUDES ${web_inc}/SDL2 LIBS ${web_lib}/libSDL2.a)
rc_web_target(PkgConfig::SDL2_IMAGE INCLUDES ${web_inc}/SDL2 LIBS ${web_lib}/libSDL2_image.a SDL2::SDL2)
rc_web_target(PkgConfig::BULLET INCLUDES ${web_inc}/bullet
              LIBS ${web_lib}/libBulletDynamics.a ${web_lib}/libBulletCollision.a ${web_lib}/libLinearMath.a)
rc_web_target(Freetype::Freetype INCLUDES ${web_inc}/freetype2 LIBS ${web_lib}/libfreetype.a)
rc_web_target(SQLite::SQLite3 INCLUDES ${web_inc} LIBS ${web_lib}/libsqlite3.a)
# The renderer includes libepoxy's header natively; here it stands for GL ES 3.
rc_web_target(PkgConfig::EPOXY INCLUDES ${PROJECT_SOURCE_DIR}/cmake/web_include OPTIONS -sMAX_WEBGL_VERSION=2
              -sMIN_WEBGL_VERSION=2)
rc_web_target(OpenAL::OpenAL INCLUDES ${web_inc} LIBS openal)
rc_web_target(nlohmann_json::nlohmann_json INCLUDES ${web_inc})
rc_web_target(CLI11::CLI11 INCLUDES ${web_inc})
rc_web_target(glm::glm INCLUDES ${web_inc})
rc_web_target(Threads::Threads)
set(CURL_INCLUDE_DIRS "")
# No ICU in the page (its data alone is larger than the game): utf8.cpp uses only its header
# macros, and the grapheme and number rules have web files of their own.
rc_web_target(ICU::uc INCLUDES ${web_inc})
rc_web_target(ICU::i18n)
# The native files the web files (*_web.cpp, net/fetch_worker.hpp) stand in for.
set(RC_NATIVE_ONLY platform/net/curl_api.cpp platform/system/number_format.cpp platform/system/utf8_graphemes.cpp
    platform/window/frame_loop.cpp platform/window/page_visibility.cpp platform/window/soft_keyboard.cpp
    platform/prefs/saved_file.cpp
    app/page_hooks.cpp)

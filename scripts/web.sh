#!/usr/bin/env bash
# Builds the game as WebAssembly into build-web/web/: index.html, rcflight.js, rcflight.wasm and
# the packed content (rcflight.data). Debian's emscripten has a frozen cache and no network, so
# its ports cannot be used: SDL2, SDL2_image, Bullet, FreeType and SQLite are built from Debian's
# source packages (`apt-get source`; scripts/setup.sh adds the deb-src entries) into
# build-web/deps/ and kept there: a second run builds only the game (and the libraries again only
# when the way this script builds them changed).
#   bash scripts/web.sh            # deps when missing, then the game
#   RCFLIGHT_JOBS=4 bash scripts/web.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=${RCFLIGHT_WEB_BUILD:-$root/build-web}
deps=$out/deps
prefix=$deps/prefix
jobs=${RCFLIGHT_JOBS:-2}
# emcc's JavaScript passes need Debian's node modules (node-acorn).
export NODE_PATH=/usr/share/nodejs
# Every object shares the one pthread memory, so each is built with atomics; -O2 is within a few
# per cent of -O3 here and builds faster.
release_flags="-O2 -DNDEBUG"

say() { echo "web.sh: $*" >&2; }

# fetch PACKAGE: its Debian source tree, unpacked once under deps/src (the folder's name is printed).
fetch() {
  local pkg=$1 dir
  mkdir -p "$deps/src"
  dir=$(find "$deps/src" -maxdepth 1 -type d -name "$2-[0-9]*" | head -n1)
  if [ -z "$dir" ]; then
    say "fetching the source of $pkg"
    (cd "$deps/src" && apt-get source -q "$pkg" >/dev/null 2>"$deps/src/$pkg.log") || {
      cat "$deps/src/$pkg.log" >&2
      echo "web.sh: apt-get source $pkg failed: does apt have Debian's deb-src entries? (bash scripts/setup.sh adds them)" >&2
      exit 1
    }
    dir=$(find "$deps/src" -maxdepth 1 -type d -name "$2-[0-9]*" | head -n1)
  fi
  echo "$dir"
}

# cmake_dep NAME SOURCE TARGETS... -- CMAKE_ARGS...: configures and builds only the targets named.
cmake_dep() {
  local name=$1 src=$2
  shift 2
  local targets=()
  while [ "$1" != "--" ]; do targets+=("$1"); shift; done
  shift
  emcmake cmake -S "$src" -B "$deps/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="-pthread" -DCMAKE_CXX_FLAGS="-pthread" -DCMAKE_C_FLAGS_RELEASE="$release_flags" \
    -DCMAKE_CXX_FLAGS_RELEASE="$release_flags" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$deps/build/$name.log" 2>&1 || { cat "$deps/build/$name.log" >&2; exit 1; }
  cmake --build "$deps/build/$name" -j "$jobs" --target "${targets[@]}" >>"$deps/build/$name.log" 2>&1 ||
    { tail -n 40 "$deps/build/$name.log" >&2; exit 1; }
}

build_deps() {
  mkdir -p "$deps/build" "$prefix/include" "$prefix/lib"

  local sdl sdl_image bullet freetype sqlite
  sdl=$(fetch libsdl2 libsdl2)
  sdl_image=$(fetch libsdl2-image libsdl2-image)
  say "SDL2 and SDL2_image (PNG only)"
  cmake_dep sdl2 "$root/scripts/web_deps/sdl2" SDL2 SDL2_image -- -DSDL_SOURCE="$sdl" -DSDL_IMAGE_SOURCE="$sdl_image"
  mkdir -p "$prefix/include/SDL2"
  cp "$sdl"/include/*.h "$sdl_image/SDL_image.h" "$prefix/include/SDL2/"
  cp "$deps"/build/sdl2/{libSDL2.a,libSDL2_image.a} "$prefix/lib/"

  bullet=$(fetch bullet bullet)
  say "Bullet (collision, dynamics, linear math)"
  cmake_dep bullet "$bullet" BulletDynamics BulletCollision LinearMath -- -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF
  mkdir -p "$prefix/include/bullet"
  (cd "$bullet/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  cp "$deps"/build/bullet/src/{BulletDynamics/libBulletDynamics.a,BulletCollision/libBulletCollision.a,LinearMath/libLinearMath.a} \
    "$prefix/lib/"

  freetype=$(fetch freetype freetype)
  say "FreeType (no zlib, bzip2, PNG, HarfBuzz or Brotli)"
  cmake_dep freetype "$freetype" freetype -- -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  mkdir -p "$prefix/include/freetype2"
  cp -r "$freetype/include/." "$prefix/include/freetype2/"
  cp "$deps/build/freetype/libfreetype.a" "$prefix/lib/"

  sqlite=$(fetch sqlite3 sqlite3)
  say "SQLite (its one-file form made from the source tree, then compiled)"
  mkdir -p "$deps/build/sqlite"
  make -s -C "$deps/build/sqlite" -f "$sqlite/Makefile.linux-gcc" TOP="$sqlite" sqlite3.c \
    >"$deps/build/sqlite.log" 2>&1 || { tail -n 40 "$deps/build/sqlite.log" >&2; exit 1; }
  # No extensions loaded from files. Exclusive locking: the page's file system cannot share the
  # WAL's index between two mappings of its file (two connections then read each other's
  # changes wrong and hang), and with the lock held the index lives in the connection's memory;
  # one tab is the save's only user anyway.
  emcc -pthread $release_flags -c "$deps/build/sqlite/sqlite3.c" -o "$deps/build/sqlite/sqlite3.o" \
    -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DEFAULT_LOCKING_MODE=1
  emar rcs "$prefix/lib/libsqlite3.a" "$deps/build/sqlite/sqlite3.o"
  cp "$deps/build/sqlite/sqlite3.h" "$prefix/include/"
  # Header-only libraries and the headers emscripten lacks, from the machine's Debian packages:
  # JSON, CLI11, glm, ICU's UTF-8 macros, OpenAL Soft's headers (the extensions the game asks
  # for; emscripten's OpenAL answers that it has none of them).
  cp -r /usr/include/nlohmann /usr/include/CLI /usr/include/glm /usr/include/unicode "$prefix/include/"
  mkdir -p "$prefix/include/AL"
  cp /usr/include/AL/*.h "$prefix/include/AL/"
  echo "$deps_recipe" >"$deps/done"
}

# The libraries are built again when the way they are built changed (this script's functions
# above, the SDL build file), not on every run.
deps_recipe=$( (declare -f fetch cmake_dep build_deps; echo "$release_flags"; cat "$root/scripts/web_deps/sdl2/CMakeLists.txt") |
  sha256sum | cut -d' ' -f1)
if [ "$(cat "$deps/done" 2>/dev/null)" != "$deps_recipe" ]; then
  rm -rf "$deps/build" "$deps/prefix"
  build_deps
fi

say "the game"
emcmake cmake -S "$root" -B "$out/game" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="$release_flags" \
  -DCMAKE_EXE_LINKER_FLAGS="" -DRCFLIGHT_UNITY=ON \
  -DRCFLIGHT_WERROR=ON -DRCFLIGHT_TESTS=OFF -DRCFLIGHT_BENCH=OFF -DRCFLIGHT_SERVER=OFF \
  -DRCFLIGHT_WEB_DEPS="$prefix" -DRCFLIGHT_WEB_OUT="$out/web" >"$out/game.log" 2>&1 || { cat "$out/game.log" >&2; exit 1; }
cmake --build "$out/game" -j "$jobs" --target rcflight_web
say "built $out/web"

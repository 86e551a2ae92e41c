#!/usr/bin/env bash
# The game links no SDL: a headless run starts without loading it, and a run in a window opens
# it on demand and writes its screenshot. Usage: sdl_on_demand_test.sh BUILD_DIR
set -euo pipefail
game="$1/app/rcflight"
content="$1/share/rcflight"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if readelf -d "$game" | grep -E 'NEEDED.*libSDL2'; then
  echo "rcflight links SDL: a call sdl_on_demand.cpp has no forwarder for went to the library"
  exit 1
fi

# With the default content (beside the program) and save (under the home folder) too.
env -u RCFLIGHT_CONTENT -u RCFLIGHT_PREFS -u XDG_DATA_HOME HOME="$work" LD_DEBUG=files \
  "$game" --headless --scene Flight --seconds 0.1 >"$work/headless.txt" 2>&1 ||
  { tail -20 "$work/headless.txt"; exit 1; }
[ -s "$work/.local/share/rcflight/prefs.sqlite" ] || { echo "no save in the home folder"; exit 1; }
if grep -E 'file=libSDL2' "$work/headless.txt"; then
  echo "a headless run loaded SDL"
  exit 1
fi

# The window libraries (dbus, Mesa) keep what they allocate until the process ends.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 "$game" --scene Flight --seconds 0.3 \
  --prefs "$work/w.sqlite" --content "$content" --screenshot "$work/shot.png" >"$work/window.txt" 2>&1 ||
  { tail -20 "$work/window.txt"; exit 1; }
[ -s "$work/shot.png" ] || { echo "no screenshot from the window"; tail -20 "$work/window.txt"; exit 1; }

#!/usr/bin/env bash
# Remakes the README's pictures (docs/pictures/menu.png, flight.png, leaderboard.png) from the
# game's own --screenshot, in a window under Xvfb, against the local server scripts/play.sh
# starts. Usage: scripts/readme_screenshots.sh [BUILD_DIR]   (default build; built already)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=docs/pictures
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot NAME SECONDS SCRIPT_LINES: one run from the menu, its last frame kept.
shot() {
  local name=$1 seconds=$2
  printf '%s\n' "${@:3}" >"$work/$name.txt"
  RCFLIGHT_BUILD=$build RCFLIGHT_PLAY_STATE=$work/server xvfb-run -a -s '-screen 0 1280x720x24' \
    bash scripts/play.sh --scene Menu --seed 7 --seconds "$seconds" --prefs "$work/$name.sqlite" \
    --set pause.on_focus_loss=0 --script "$work/$name.txt" --screenshot "$out/$name.png" >"$work/$name.log" 2>&1 ||
    { cat "$work/$name.log"; exit 1; }
  echo "$out/$name.png"
}

shot menu 2 "0.1 axis Vertical 0"
shot flight 16 "0.3 click FreeFlightButton" "0.8 click Trainer" "1.5 press ThrottleControl 0.5 1" "2 axis Vertical 0.4" \
  "4 axis Vertical 0"
shot leaderboard 6 "0.3 click LeaderboardButton" "1.2 click RandomNameButton" "1.6 click SetNicknameButton"

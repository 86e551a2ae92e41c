#!/usr/bin/env bash
# The play command end to end, headless, against the local rcflight-server it starts: a new player
# registers a nickname and sees the list with its own row highlighted; then flies the first
# mission with the scripted pilot, taps the house ad on the Completed screen and closes it. The
# server's stats must show the menu's presence ping and the ad's click.
#   bash tests/scripts/play_test.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "$1")
work=$(mktemp -d /tmp/rcflight-play.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  for f in "$work"/*.out "$work"/*.log "$work"/server/server.log; do [ -f "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }; done
  exit 1
}
play() {  # NAME SECONDS SCRIPT-LINES… [-- GAME-OPTIONS…]; the run's log and report are $work/NAME.*
  local name=$1 seconds=$2 lines=()
  shift 2
  while [ $# -gt 0 ] && [ "$1" != -- ]; do lines+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  printf '%s\n' "${lines[@]}" >"$work/$name.txt"
  RCFLIGHT_BUILD="$build" RCFLIGHT_PLAY_STATE="$work/server" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null \
    bash scripts/play.sh --headless --autopilot --seconds "$seconds" --prefs "$work/prefs" \
    --script "$work/$name.txt" --log "$work/$name.log" --report "$work/$name.json" "$@" \
    >"$work/$name.out" 2>&1 || fail "the $name run exited with $?"
  ! grep -i "error" "$work/$name.log" || fail "errors in the $name run's log"
}

# The intro hands over to the menu after 4 s. Under AddressSanitizer, the headless screenshot's
# offscreen GL driver leaves a few allocations behind at exit (in the driver, not the game): the
# leak check is off for this run only.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" play leaderboard 12 \
  "4.5 click LeaderboardButton" \
  "5.5 press NicknameField 0.5 0.5" "5.6 release NicknameField" "6.0 type \"E2E Pilot\"" \
  "6.5 click SetNicknameButton" \
  -- --screenshot "$work/leaderboard.png"
grep -q "^SubmitInitialData Result : E2E Pilot$" "$work/leaderboard.log" || fail "nickname not registered"
grep -q "^FetchLeaderboard Result : ,E2E Pilot,[0-9]*,[0-9]*@$" "$work/leaderboard.log" || fail "no list with the player"
[ "$(sqlite3 "$work/server/server.db" "SELECT nickname FROM players")" = "E2E Pilot" ] || fail "server has no E2E Pilot"
# The own row's highlight is its green bar across the list.
python3 tests/scripts/own_row_highlight.py "$work/leaderboard.png" || fail "own row not highlighted"

# The first mission takes the scripted pilot about 45 s; the house ad then holds the game until closed.
play mission 75 "4.5 click PlayMissionButton" "70 click HouseAdButton" "72 click CloseHouseAdButton"
python3 - "$work/mission.json" <<'PY' || fail "the mission did not end on Completed"
import json, sys
loads = [l["scene"] for l in json.load(open(sys.argv[1]))["sceneLoads"]]
print(loads)
sys.exit(0 if loads == ["Intro", "Menu", "Flight", "Completed"] else 1)
PY
grep -q "^Link recorded: https://quorel.example/games/1$" "$work/mission.log" || fail "the ad's link was not opened"

stats=$("$build/server/rcflight-server" stats --db "$work/server/server.db")
echo "$stats"
grep -qP "^  rcflight-menu\t1$" <<<"$stats" || fail "no player online in the menu"
# One ping from each run's menu (the two may fall on either side of midnight).
[ "$(awk -F'\t' '$2 == "rcflight-menu" { n += $3 } END { print n }' <<<"$stats")" = 2 ] || fail "not two menu pings"
grep -qP "^  1\tquorel\t1\thttps://quorel.example/games/1$" <<<"$stats" || fail "the click is not counted"
echo "play end to end: passed"

#!/usr/bin/env bash
# `play.sh --web` with a given build and web folder: it prints the address to open, and there the
# page and the game's services answer on one origin with the local CA's certificate; stopping it
# stops the server.
#   bash tests/scripts/play_web_test.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "$1")
work=$(mktemp -d /tmp/rcflight-play-web.XXXXXX)
play_pid=
trap '[ -n "$play_pid" ] && kill "$play_pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  cat "$work/play.out" "$work/state/server.log" >&2 2>/dev/null || true
  exit 1
}
mkdir -p "$work/web"
echo '<!doctype html><title>rcflight</title>' >"$work/web/index.html"
RCFLIGHT_BUILD="$build" RCFLIGHT_WEB_DIR="$work/web" RCFLIGHT_PLAY_STATE="$work/state" \
  bash scripts/play.sh --web >"$work/play.out" 2>&1 &
play_pid=$!
for _ in $(seq 100); do
  grep -q '^serving until Ctrl-C' "$work/play.out" && break
  kill -0 "$play_pid" 2>/dev/null || fail "play.sh --web exited"
  sleep 0.1
done
url=$(sed -n 's/^open \(https:\/\/127\.0\.0\.1:[0-9]*\/play\/\)$/\1/p' "$work/play.out")
[ -n "$url" ] || fail "no address to open"
ca=$work/state/certs/ca.pem
[ "$(curl -sf --cacert "$ca" "$url")" = "$(cat "$work/web/index.html")" ] || fail "the page is not served at $url"
origin=${url%/play/}
[ "$(curl -sf --cacert "$ca" -d 'playerid=12345&newnickname=Web%20Pilot&gamename=rcflight&gamedata=%7B%7D' \
  "$origin/anonleader/v2.php")" = "Web Pilot" ] || fail "the leaderboard is not on the page's origin"
kill -TERM "$play_pid"
wait "$play_pid" || true
play_pid=
! curl -s --cacert "$ca" "$url" >/dev/null || fail "the server still answers after play.sh stopped"
echo "play.sh --web: ok"

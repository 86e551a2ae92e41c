#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the game and starts it in a window, together with a
# local rcflight-server (leaderboard, house ads, presence, probe) on loopback that the game is
# pointed at; the server stops when the game exits.
# Extra arguments go to the game, e.g. `bash scripts/play.sh --headless --seconds 30`; a later
# --set KEY=VALUE among them points the game at another server instead.
# The local server keeps its certificate, database and pictures in build/play-server/.
# For tests: RCFLIGHT_BUILD=DIR plays an existing build there (no setup, no build), and
# RCFLIGHT_PLAY_STATE=DIR keeps the server's files in DIR instead.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${RCFLIGHT_BUILD:-}
if [ -z "$build" ]; then
  build=build
  bash scripts/setup.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j "$(nproc)" --target rcflight rcflight-server
fi

game=$build/app/rcflight
server=$build/server/rcflight-server
state=${RCFLIGHT_PLAY_STATE:-$build/play-server}
db=$state/server.db
mkdir -p "$state"
[ -f "$state/certs/ca.pem" ] || "$server" dev-cert "$state/certs" >/dev/null
if [ "$("$server" ads list --db "$db" | wc -l)" -le 1 ]; then
  python3 scripts/make_ad_pictures.py "$state/pictures"
  for i in 1 2 3; do
    "$server" ads add --db "$db" --tag quorel --link "https://quorel.example/games/$i" \
      --image "$state/pictures/ad$i.png" >/dev/null
  done
fi

geoip=()
[ -f /usr/share/GeoIP/GeoIP.dat ] && geoip=(--geoip /usr/share/GeoIP/GeoIP.dat)
"$server" serve --listen 127.0.0.1:0 --cert "$state/certs/server.pem" --key "$state/certs/server.key" \
  --db "$db" "${geoip[@]}" >"$state/server.out" 2>"$state/server.log" &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  grep -q '^listening on ' "$state/server.out" 2>/dev/null && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$state/server.log" >&2; exit 1; }
  sleep 0.1
done
address=$(sed -n 's/^listening on //p' "$state/server.out")
[ -n "$address" ] || { echo "rcflight-server did not start; see $state/server.log" >&2; exit 1; }
root="https://$address"
echo "local server at $root (log: $state/server.log; stats: $server stats --db $db)"

# The game's settings that can point at the local server; only those the game declares are given.
declare -A wanted=(
  [leaderboard.url]="$root/anonleader/v2.php"
  [houseads.url]="$root/morbelquin/morbeladfeed.php"
  [presence.url]="$root/"
  [ads.probe.url]="$root/"
  [ads.primary.host]="$address"
  [net.ca_file]="$(realpath "$state/certs/ca.pem")"
)
sets=()
while read -r key _; do
  [ -n "${wanted[$key]+x}" ] && sets+=(--set "$key=${wanted[$key]}")
done < <("$game" settings)
"$game" "${sets[@]}" "$@"

#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the game and starts it in a window, together with a
# local rcflight-server (leaderboard, house ads, presence, probe) on loopback that the game is
# pointed at; the server stops when the game exits.
# Extra arguments go to the game, e.g. `bash scripts/play.sh --headless --seconds 30`; a later
# --set KEY=VALUE among them points the game at another server instead.
#   bash scripts/play.sh --web [--listen ADDR:PORT]
# builds the web version instead (scripts/web.sh) and serves it with the game's services on one
# origin; it prints the address to open in a browser and serves until Ctrl-C. The page is HTTPS
# with the local CA's certificate: trust build/play-server/certs/ca.pem in the browser (the
# command prints how). `--listen 0.0.0.0:PORT` serves a phone on the same network too; the
# certificate then also names this machine's addresses (install the CA on the phone).
# The local server keeps its certificate, database and pictures in build/play-server/.
# For tests: RCFLIGHT_BUILD=DIR plays an existing build there (no setup, no build),
# RCFLIGHT_WEB_DIR=DIR serves that web build (no web.sh), and RCFLIGHT_PLAY_STATE=DIR keeps the
# server's files in DIR instead.
set -euo pipefail
cd "$(dirname "$0")/.."
web=0
listen=127.0.0.1:0
game_args=()
while [ $# -gt 0 ]; do
  case $1 in
    --web) web=1 ;;
    --listen)
      [ $# -ge 2 ] || { echo "play.sh: --listen expects ADDR:PORT" >&2; exit 2; }
      listen=$2
      shift
      ;;
    *) game_args+=("$1") ;;
  esac
  shift
done
if [ $web = 1 ] && [ ${#game_args[@]} -gt 0 ]; then
  echo "play.sh: --web takes only --listen, not ${game_args[*]}" >&2
  exit 2
fi
if [ $web = 0 ] && [ "$listen" != 127.0.0.1:0 ]; then
  echo "play.sh: --listen goes with --web (the game in a window plays on this machine)" >&2
  exit 2
fi

build=${RCFLIGHT_BUILD:-}
if [ -z "$build" ]; then
  build=build
  bash scripts/setup.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  if [ $web = 1 ]; then
    cmake --build build -j "$(nproc)" --target rcflight-server
  else
    cmake --build build -j "$(nproc)" --target rcflight rcflight-server
  fi
fi
web_dir=
if [ $web = 1 ]; then
  web_dir=${RCFLIGHT_WEB_DIR:-}
  if [ -z "$web_dir" ]; then
    bash scripts/web.sh
    web_dir=build-web/web
  fi
  [ -f "$web_dir/index.html" ] || { echo "play.sh: no web build in $web_dir" >&2; exit 1; }
fi

game=$build/app/rcflight
server=$build/server/rcflight-server
state=${RCFLIGHT_PLAY_STATE:-$build/play-server}
db=$state/server.db
mkdir -p "$state"
# The certificate names loopback, and for a phone on the network the addresses it reaches this
# machine by; it is made again when those change (and the CA with it: install it again).
listen_host=${listen%:*}
listen_host=${listen_host#[}
listen_host=${listen_host%]}
names=()
case $listen_host in
  127.0.0.1 | localhost | ::1) ;;
  0.0.0.0 | ::) read -r -a names < <(hostname -I) ;;
  *) names=("$listen_host") ;;
esac
if [ ! -f "$state/certs/ca.pem" ] || [ "$(cat "$state/certs/names" 2>/dev/null)" != "${names[*]}" ]; then
  "$server" dev-cert "$state/certs" "${names[@]/#/--name=}" >/dev/null
  echo "${names[*]}" >"$state/certs/names"
fi
if [ "$("$server" ads list --db "$db" | wc -l)" -le 1 ]; then
  python3 scripts/make_ad_pictures.py "$state/pictures"
  for i in 1 2 3; do
    "$server" ads add --db "$db" --tag quorel --link "https://quorel.example/games/$i" \
      --image "$state/pictures/ad$i.png" >/dev/null
  done
fi

geoip=()
[ -f /usr/share/GeoIP/GeoIP.dat ] && geoip=(--geoip /usr/share/GeoIP/GeoIP.dat)
web_args=()
[ -n "$web_dir" ] && web_args=(--web "$web_dir")
"$server" serve --listen "$listen" --cert "$state/certs/server.pem" --key "$state/certs/server.key" \
  --db "$db" "${geoip[@]}" "${web_args[@]}" >"$state/server.out" 2>"$state/server.log" &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null || true' EXIT
# Ctrl-C or a kill ends the script through its exit trap, which stops the server.
trap 'exit 130' INT TERM
for _ in $(seq 100); do
  grep -q '^listening on ' "$state/server.out" 2>/dev/null && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$state/server.log" >&2; exit 1; }
  sleep 0.1
done
address=$(sed -n 's/^listening on //p' "$state/server.out")
[ -n "$address" ] || { echo "rcflight-server did not start; see $state/server.log" >&2; exit 1; }
root="https://$address"
echo "local server at $root (log: $state/server.log; stats: $server stats --db $db)"

if [ $web = 1 ]; then
  port=${address##*:}
  ca=$(realpath "$state/certs/ca.pem")
  echo "open https://127.0.0.1:$port/play/"
  for name in "${names[@]}"; do
    [[ $name == *:* ]] && name="[$name]"
    echo "open https://$name:$port/play/   (a phone on the same network)"
  done
  echo "the page's certificate comes from the local CA $ca: trust it once, e.g."
  echo "  Chromium: certutil -d sql:\$HOME/.pki/nssdb -A -t C,, -n rcflight-local -i $ca"
  echo "  Firefox: Settings > Certificates > Import; a phone: install it as a CA certificate"
  echo "serving until Ctrl-C"
  wait "$server_pid"
  exit
fi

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
"$game" "${sets[@]}" "${game_args[@]}"

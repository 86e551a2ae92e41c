#!/usr/bin/env bash
# Load benchmark of rcflight-server with wrk on loopback: player lists and score updates against
# 100,000 players of one game, on SQLite (one server process) and on PostgreSQL (two server
# processes sharing one database, each driven by its own wrk). Prints requests per second and the
# 99th-percentile latency of each run.
#
# Each kind runs twice: as fast as the connections go ("most"), where every connection always has
# a request waiting, so the latency is mostly the queue (64 connections / rate); and paced at the
# rate the server is meant to carry ("at N/s": each connection waits between requests, adjusted
# every second to hold the rate), which gives the latency a player sees at that load.
#
#   bash bench/server_load.sh [SECONDS] [CONNECTIONS]     (defaults: 20 s, 64 connections)
#   RCFLIGHT_BENCH_SMOKE=1 bash bench/server_load.sh      (2 s, 1,000 players: checks the script runs)
#   SUITE=http [OLD_BUILD=DIR] bash bench/server_load.sh [SECONDS]
#       the HTTP layer on SQLite, each run once per server (this build's and, with OLD_BUILD, an
#       older build's, side by side in one run): lists over TLS at 64 connections beside nginx
#       serving a static file of the list's size over TLS on the same cores; lists at 256 and 1,024
#       keep-alive connections and beside 1,000 slow connections that trickle their headers (paced
#       at LIST_RATE);
#       32 list and 32 score-update connections at once (updates/s and p99, the WAL's size after);
#       lists of many game names (one new name per request) and the server's memory after.
#
# The servers run with --behind-proxy (plain HTTP, as behind a TLS proxy in a scaled deployment),
# so the figures measure the server and its database, not TLS; the rate limit is off.
# Needs a build in build/ (or BUILD=DIR) and Debian's wrk, sqlite3 and postgresql-15.
# On a shared machine, give the servers and wrk their own cores, e.g.
#   SERVER_CPUS=0-7 WRK_CPUS=8-11 bash bench/server_load.sh
# and NICE=-15 (as root) runs them ahead of the other work there, which tells the time the
# servers need from the time they wait for a core.
# After each run the servers' own figures follow (`serve --latency-report`): the time from a
# request read to its reply written, and each connection's wait for a worker thread; the load
# average is printed with every run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
connections=${2:-64}
players=100000
list_rate=${LIST_RATE:-5000}
update_rate=${UPDATE_RATE:-2000}
if [ "${RCFLIGHT_BENCH_SMOKE:-0}" = 1 ]; then
  seconds=2
  connections=8
  players=1000
  list_rate=500
  update_rate=200
fi
build=${BUILD:-build}
server=$build/server/rcflight-server
threads=${RCFLIGHT_BENCH_THREADS:-64}
wrk_threads=4
server_cpus=()
wrk_cpus=()
[ -n "${NICE:-}" ] && server_cpus=(nice -n "$NICE") && wrk_cpus=(nice -n "$NICE")
[ -n "${SERVER_CPUS:-}" ] && server_cpus+=(taskset -c "$SERVER_CPUS")
[ -n "${WRK_CPUS:-}" ] && wrk_cpus+=(taskset -c "$WRK_CPUS")
work=$(mktemp -d /tmp/rcflight-load.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  bash tests/server/pg_cluster.sh stop "$work/pg" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# wrk scripts: each request picks a random player of the seeded game (updates: bench/update.lua).
export RCFLIGHT_BENCH_PLAYERS=$players
cat >"$work/list.lua" <<LUA
math.randomseed(os.time())
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
request = function()
  return wrk.format(nil, "/anonleader/v2.php", nil,
    "playerid=" .. math.random(100000, 100000 + $players - 1) .. "&loadplayers=bench")
end
LUA

# paced SCRIPT RATE PROCESSES: SCRIPT with a wait between requests that holds RATE requests a
# second over all processes (each wrk thread holds its share, measured each second).
paced() {
  local out=$work/$(basename "${1%.lua}").$2.lua
  cat "$1" - >"$out" <<LUA
local target = $2 / $3 / $wrk_threads
local wait_ms = ($connections / $3 / $wrk_threads) * 1000 / target
local second, count = os.time(), 0
delay = function() return wait_ms end
response = function()
  count = count + 1
  local now = os.time()
  if now ~= second then
    local f = count / (target * (now - second))
    if f > 2 then f = 2 elseif f < 0.5 then f = 0.5 end
    wait_ms = wait_ms * f
    second, count = now, 0
  end
end
LUA
  echo "$out"
}

# The seeded players: ids 100000.., nicknames P<id>, points spread over 0..999999. The skeleton
# (the key nicknames are unique by) only needs to be unique here.
seed_sql="INSERT INTO players (game, player_id, nickname, skeleton, points, country, gamedata, first_seen, last_seen)"
seed_sqlite="WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < $players - 1)
  $seed_sql SELECT 'bench', 100000 + i, 'P' || (100000 + i), 'P' || (100000 + i), (i * 7919) % 1000000, 'id', '{}',
  i, i FROM n;"
seed_pg="$seed_sql SELECT 'bench', (100000 + i)::text, 'P' || (100000 + i), 'P' || (100000 + i),
  (i * 7919) % 1000000, 'id', '{}', i, i FROM generate_series(0, $players - 1) AS i;"

start_server() {  # DB OUT → sets $port
  # Emptied here: the background start truncates it only once it runs, after the wait below began.
  : >"$2"
  "${server_cpus[@]}" "$server" serve --listen 127.0.0.1:0 --behind-proxy --rate-limit 0 \
    --registrations-per-minute 0 --updates-per-minute 0 --threads "$threads" \
    --latency-report --db "$1" >"$2" 2>"$2.err" &
  pids+=($!)
  servers+=($!)
  for _ in $(seq 100); do grep -q '^listening on ' "$2" 2>/dev/null && break; sleep 0.1; done
  port=$(sed -n 's/^listening on 127.0.0.1://p' "$2")
  [ -n "$port" ] || { cat "$2.err" >&2; exit 1; }
}

# Runs wrk with SCRIPT against each port at once; prints total requests/s and the worst p99.
load() {  # NAME SCRIPT PORT...
  local name=$1 script=$2
  shift 2
  local per=$(( connections / $# )) i=0 runs=()
  for p in "$@"; do
    "${wrk_cpus[@]}" wrk -t "$wrk_threads" -c "$per" -d "${seconds}s" --latency -s "$script" "${scheme:-http}://127.0.0.1:$p" \
      >"$work/wrk.$i.out" &
    runs+=($!)
    i=$((i + 1))
  done
  for r in "${runs[@]}"; do wait "$r"; done
  local rps p99 errors
  read -r rps p99 errors < <(python3 bench/wrk_summary.py "$work"/wrk.*.out)
  printf '%-60s %7s req/s   p99 %7s ms   errors %s   load %s\n' "${tag:+$tag: }$name" "$rps" "$p99" "$errors" \
    "$(cut -d' ' -f1 /proc/loadavg)"
  printf '%s\t%s\t%s\t%s\n' "${tag:-}" "$name" "$rps" "$p99" >>"$work/results.tsv"
  rm -f "$work"/wrk.*.out
}

# Stops the running servers and prints their own latency figures.
stop_servers() {
  for p in "${servers[@]}"; do kill -TERM "$p"; done
  for p in "${servers[@]}"; do wait "$p" || true; done
  for f in "$@"; do sed -n 's/^latency /    server: /p' "$f.err"; : >"$f.err"; done
  servers=()
}
servers=()

# The HTTP layer's suite (SUITE=http): see the top of this file.
http_suite() {
  local certs=$work/certs db0=$work/http.db
  "$server" dev-cert "$certs" >/dev/null
  "$server" players list --db "$db0" --game bench >/dev/null
  sqlite3 "$db0" "$seed_sqlite"
  local builds=("new:$build")
  [ -n "${OLD_BUILD:-}" ] && builds+=("old:$OLD_BUILD")
  # serve_with BIN DB MODE(tls|plain) → $port, the server in $servers
  serve_with() {
    : >"$work/h.out"
    local mode_args=(--behind-proxy)
    [ "$3" = tls ] && mode_args=(--cert "$certs/server.pem" --key "$certs/server.key")
    "${server_cpus[@]}" "$1" serve --listen 127.0.0.1:0 "${mode_args[@]}" --rate-limit 0 --latency-report \
      --registrations-per-minute 0 --updates-per-minute 0 --db "$2" >"$work/h.out" 2>"$work/h.out.err" &
    pids+=($!)
    servers+=($!)
    for _ in $(seq 100); do grep -q '^listening on ' "$work/h.out" 2>/dev/null && break; sleep 0.1; done
    port=$(sed -n 's/^listening on 127.0.0.1://p' "$work/h.out")
    [ -n "$port" ] || { cat "$work/h.out.err" >&2; exit 1; }
  }
  cat >"$work/names.lua" <<LUA
math.randomseed(os.time())
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
local n = 0
request = function()
  n = n + 1
  return wrk.format(nil, "/anonleader/v2.php", nil, "playerid=100000&loadplayers=g" .. math.random(1, 1000000000) .. "x" .. n)
end
LUA
  # slow N PORT: N connections that each send a request line and then one header byte a second,
  # opening again whenever the server closes them.
  cat >"$work/slow.py" <<'PY'
import asyncio, sys
count, port = int(sys.argv[1]), int(sys.argv[2])
async def one():
    while True:
        try:
            r, w = await asyncio.open_connection("127.0.0.1", port)
            w.write(b"POST /anonleader/v2.php HTTP/1.1\r\nHost: x\r\n")
            while True:
                await asyncio.sleep(1)
                w.write(b"X")
                await w.drain()
        except Exception:
            await asyncio.sleep(0.1)
async def main():
    await asyncio.gather(*(one() for _ in range(count)))
asyncio.run(main())
PY
  # nginx serving a static file of BYTES (a list reply's size) over TLS, on the servers' cores,
  # right after each server's TLS run so that both see the same load on the machine.
  nginx_run() {  # BYTES
    mkdir -p "$work/nginx/html"
    head -c "$1" /dev/zero | tr '\0' x >"$work/nginx/html/list.txt"
    local nginx_port workers
    nginx_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
    workers=$(taskset -c "${SERVER_CPUS:-0-$(( $(nproc) - 1 ))}" nproc)
    cat >"$work/nginx/nginx.conf" <<CONF
worker_processes $workers;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 4096; }
http {
    access_log off;
    client_body_temp_path $work/nginx/body;
    server {
      listen 127.0.0.1:$nginx_port ssl;
      ssl_certificate $certs/server.pem;
      ssl_certificate_key $certs/server.key;
      ssl_protocols TLSv1.2 TLSv1.3;
      keepalive_requests 1000000;
      root $work/nginx/html;
    }
}
CONF
    # nginx's workers run as an unprivileged user, which must reach the file.
    chmod 711 "$work"
    chmod -R a+rX "$work/nginx"
    "${server_cpus[@]}" nginx -p "$work/nginx" -c "$work/nginx/nginx.conf"
    cat >"$work/static.lua" <<'LUA'
wrk.method = "GET"
request = function() return wrk.format(nil, "/list.txt") end
LUA
    scheme=https load "static file of $1 bytes over TLS, 64 connections" "$work/static.lua" "$nginx_port"
    kill "$(cat "$work/nginx/nginx.pid")"
    sleep 1
  }
  # One build's runs (those named in RUNS).
  suite_for() {  # TAG BIN
    local tag=$1 bin=$2
    cp "$db0" "$work/run.db"
    if wanted tls; then
      serve_with "$bin" "$work/run.db" tls
      scheme=https load "list over TLS, 64 connections" "$work/list.lua" "$port"
      list_bytes=$(curl -sk -d "playerid=100000&loadplayers=bench" "https://127.0.0.1:$port/anonleader/v2.php" | wc -c)
      stop_servers "$work/h.out"
      tag="nginx after $tag" nginx_run "$list_bytes"
    fi
    serve_with "$bin" "$work/run.db" plain
    if wanted keepalive; then
      # Paced: as fast as they go, the latency is only the queue (connections / rate).
      for c in 256 1024; do
        connections=$c load "list at $list_rate/s, $c keep-alive connections" \
          "$(connections=$c paced "$work/list.lua" "$list_rate" 1)" "$port"
      done
    fi
    if wanted slow; then
      "${wrk_cpus[@]}" python3 "$work/slow.py" 1000 "$port" &
      local slow_pid=$!
      sleep 2
      load "list at $list_rate/s beside 1,000 slow connections" "$(paced "$work/list.lua" "$list_rate" 1)" "$port"
      kill "$slow_pid"
      wait "$slow_pid" 2>/dev/null || true
    fi
    if wanted mixed; then
      # 32 list and 32 update connections at once, each wrk reporting its own kind; the WAL's
      # largest size is sampled meanwhile.
      "${wrk_cpus[@]}" wrk -t 2 -c 32 -d "${seconds}s" --latency -s "$work/list.lua" "http://127.0.0.1:$port" >"$work/mixed.list" &
      local lists=$! wal_max=0 size
      ( while kill -0 "$lists" 2>/dev/null; do
          size=$(stat -c %s "$work/run.db-wal" 2>/dev/null || echo 0)
          [ "$size" -gt "$wal_max" ] && wal_max=$size && echo "$wal_max" >"$work/wal.max"
          sleep 0.2
        done ) &
      local sampler=$!
      connections=32 load "score updates beside 32 list connections" bench/update.lua "$port"
      wait "$lists" "$sampler"
      local list_rps list_p99 list_errors
      read -r list_rps list_p99 list_errors < <(python3 bench/wrk_summary.py "$work/mixed.list")
      printf '%s\t%s\t%s\t%s\n' "$tag" "lists beside 32 update connections" "$list_rps" "$list_p99" >>"$work/results.tsv"
      echo "    lists meanwhile: $list_rps req/s, p99 $list_p99 ms, errors $list_errors; WAL largest:" \
        "$(( $(cat "$work/wal.max" 2>/dev/null || echo 0) / 1024 )) KiB"
      rm -f "$work/wal.max"
    fi
    if wanted names; then
      load "lists of many game names" "$work/names.lua" "$port"
      echo "    server memory after: $(awk '/VmRSS/ {print $2, $3}' "/proc/${servers[0]}/status")"
    fi
    stop_servers "$work/h.out"
    rm -f "$work"/run.db*
  }
  # Each round runs every build, the order turned round from one round to the next, so that
  # builds compared meet the machine's load alike.
  for round in $(seq "$rounds"); do
    [ "$rounds" -gt 1 ] && echo "round $round"
    local order=("${builds[@]}")
    [ $((round % 2)) = 0 ] && [ ${#builds[@]} = 2 ] && order=("${builds[1]}" "${builds[0]}")
    for entry in "${order[@]}"; do
      local tag=${entry%%:*}
      echo "$tag (${entry#*:})"
      tag=$tag suite_for "$tag" "${entry#*:}/server/rcflight-server"
    done
  done
  [ "$rounds" -gt 1 ] && python3 bench/wrk_summary.py --rounds "$work/results.tsv"
  return 0
}
wanted() { [[ " $runs " == *" $1 "* ]]; }
runs=${RUNS:-tls keepalive slow mixed names}
rounds=${ROUNDS:-1}
if [ "${SUITE:-}" = http ]; then
  echo "rcflight-server HTTP layer: $players players, ${seconds} s a run"
  http_suite
  exit 0
fi

echo "rcflight-server load: $players players, $connections connections, ${seconds} s a run, $threads server threads"

sqlite_db=$work/load.db
"$server" players list --db "$sqlite_db" --game bench >/dev/null
sqlite3 "$sqlite_db" "$seed_sqlite"
sqlite_load() {  # NAME SCRIPT
  start_server "$sqlite_db" "$work/sqlite.out"
  load "$1" "$2" "$port"
  stop_servers "$work/sqlite.out"
}
sqlite_load "SQLite, 1 process, list, most" "$work/list.lua"
sqlite_load "SQLite, 1 process, list at $list_rate/s" "$(paced "$work/list.lua" "$list_rate" 1)"
sqlite_load "SQLite, 1 process, score update, most" bench/update.lua
sqlite_load "SQLite, 1 process, score update at $update_rate/s" "$(paced bench/update.lua "$update_rate" 1)"

"${server_cpus[@]}" bash tests/server/pg_cluster.sh start "$work/pg"
base=$(cat "$work/pg/url")
psql -q "${base}postgres" -c "CREATE DATABASE load"
"$server" players list --db "${base}load" --game bench >/dev/null
psql -q "${base}load" -c "$seed_pg" -c "ANALYZE players"
pg_load() {  # NAME SCRIPT
  start_server "${base}load" "$work/pg1.out"
  local port1=$port
  start_server "${base}load" "$work/pg2.out"
  load "$1" "$2" "$port1" "$port"
  stop_servers "$work/pg1.out" "$work/pg2.out"
}
pg_load "PostgreSQL, 2 processes, list, most" "$work/list.lua"
pg_load "PostgreSQL, 2 processes, list at $list_rate/s" "$(paced "$work/list.lua" "$list_rate" 2)"
pg_load "PostgreSQL, 2 processes, score update, most" bench/update.lua
pg_load "PostgreSQL, 2 processes, score update at $update_rate/s" "$(paced bench/update.lua "$update_rate" 2)"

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

# wrk scripts: each request picks a random player of the seeded game.
cat >"$work/list.lua" <<LUA
math.randomseed(os.time())
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
request = function()
  return wrk.format(nil, "/anonleader/v2.php", nil,
    "playerid=" .. math.random(100000, 100000 + $players - 1) .. "&loadplayers=bench")
end
LUA
cat >"$work/update.lua" <<LUA
math.randomseed(os.time())
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
request = function()
  local id = math.random(100000, 100000 + $players - 1)
  return wrk.format(nil, "/anonleader/v2.php", nil,
    "playerupdate=" .. id .. "&score=" .. math.random(0, 2000000) .. "&gamename=bench" ..
    "&gamedata=%7B%22poin%22%3A1%2C%22nickname%22%3A%22P" .. id .. "%22%2C%22playerid%22%3A%22" .. id .. "%22%7D")
end
LUA

# paced SCRIPT RATE PROCESSES: SCRIPT with a wait between requests that holds RATE requests a
# second over all processes (each wrk thread holds its share, measured each second).
paced() {
  local out=${1%.lua}.$2.lua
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
    "${wrk_cpus[@]}" wrk -t "$wrk_threads" -c "$per" -d "${seconds}s" --latency -s "$script" "http://127.0.0.1:$p" \
      >"$work/wrk.$i.out" &
    runs+=($!)
    i=$((i + 1))
  done
  for r in "${runs[@]}"; do wait "$r"; done
  python3 - "$name" "$work"/wrk.*.out <<'PY'
import re, sys
name, files = sys.argv[1], sys.argv[2:]
rps = p99 = 0.0
errors = 0
unit = {"us": 0.001, "ms": 1.0, "s": 1000.0}
for f in files:
    text = open(f).read()
    rps += float(re.search(r"Requests/sec:\s+([\d.]+)", text).group(1))
    m = re.search(r"99%\s+([\d.]+)(us|ms|s)\b", text)
    p99 = max(p99, float(m.group(1)) * unit[m.group(2)])
    m = re.search(r"Non-2xx or 3xx responses:\s+(\d+)", text)
    errors += int(m.group(1)) if m else 0
    m = re.search(r"Socket errors: connect (\d+), read (\d+), write (\d+), timeout (\d+)", text)
    errors += sum(map(int, m.groups())) if m else 0
load = open("/proc/loadavg").read().split()[0]
print(f"{name:<48} {rps:>7.0f} req/s   p99 {p99:>7.2f} ms   errors {errors}   load {load}")
PY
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
sqlite_load "SQLite, 1 process, score update, most" "$work/update.lua"
sqlite_load "SQLite, 1 process, score update at $update_rate/s" "$(paced "$work/update.lua" "$update_rate" 1)"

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
pg_load "PostgreSQL, 2 processes, score update, most" "$work/update.lua"
pg_load "PostgreSQL, 2 processes, score update at $update_rate/s" "$(paced "$work/update.lua" "$update_rate" 2)"

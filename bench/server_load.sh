#!/usr/bin/env bash
# Load benchmark of rcflight-server with wrk on loopback: player lists and score updates against
# 100,000 players of one game, on SQLite (one server process) and on PostgreSQL (two server
# processes sharing one database, each driven by its own wrk). Prints requests per second and the
# 99th-percentile latency of each run.
#
#   bash bench/server_load.sh [SECONDS] [CONNECTIONS]     (defaults: 20 s, 64 connections)
#   RCFLIGHT_BENCH_SMOKE=1 bash bench/server_load.sh      (2 s, 1,000 players: checks the script runs)
#
# The servers run with --behind-proxy (plain HTTP, as behind a TLS proxy in a scaled deployment),
# so the figures measure the server and its database, not TLS; the rate limit is off.
# Needs a build in build/ (or BUILD=DIR) and Debian's wrk, sqlite3 and postgresql-15.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
connections=${2:-64}
players=100000
if [ "${RCFLIGHT_BENCH_SMOKE:-0}" = 1 ]; then
  seconds=2
  connections=8
  players=1000
fi
build=${BUILD:-build}
server=$build/server/rcflight-server
threads=${RCFLIGHT_BENCH_THREADS:-64}
wrk_threads=4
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

# The seeded players: ids 100000.., nicknames P<id>, points spread over 0..999999.
seed_sql="INSERT INTO players (game, player_id, nickname, points, country, gamedata, first_seen, last_seen)"
seed_sqlite="WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < $players - 1)
  $seed_sql SELECT 'bench', 100000 + i, 'P' || (100000 + i), (i * 7919) % 1000000, 'id', '{}', i, i FROM n;"
seed_pg="$seed_sql SELECT 'bench', (100000 + i)::text, 'P' || (100000 + i), (i * 7919) % 1000000, 'id', '{}', i, i
  FROM generate_series(0, $players - 1) AS i;"

start_server() {  # DB OUT → sets $port
  "$server" serve --listen 127.0.0.1:0 --behind-proxy --rate-limit 0 --threads "$threads" --db "$1" \
    >"$2" 2>"$2.err" &
  pids+=($!)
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
    wrk -t "$wrk_threads" -c "$per" -d "${seconds}s" --latency -s "$script" "http://127.0.0.1:$p" \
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
print(f"{name:<34} {rps:>10.0f} req/s   p99 {p99:>7.2f} ms   errors {errors}")
PY
  rm -f "$work"/wrk.*.out
}

echo "rcflight-server load: $players players, $connections connections, ${seconds} s a run, $threads server threads"

sqlite_db=$work/load.db
"$server" players list --db "$sqlite_db" --game bench >/dev/null
sqlite3 "$sqlite_db" "$seed_sqlite"
start_server "$sqlite_db" "$work/sqlite.out"
load "SQLite, 1 process, list" "$work/list.lua" "$port"
load "SQLite, 1 process, score update" "$work/update.lua" "$port"

bash tests/server/pg_cluster.sh start "$work/pg"
base=$(cat "$work/pg/url")
psql -q "${base}postgres" -c "CREATE DATABASE load"
"$server" players list --db "${base}load" --game bench >/dev/null
psql -q "${base}load" -c "$seed_pg" -c "ANALYZE players"
start_server "${base}load" "$work/pg1.out"
port1=$port
start_server "${base}load" "$work/pg2.out"
port2=$port
load "PostgreSQL, 2 processes, list" "$work/list.lua" "$port1" "$port2"
load "PostgreSQL, 2 processes, score update" "$work/update.lua" "$port1" "$port2"

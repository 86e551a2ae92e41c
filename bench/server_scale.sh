#!/usr/bin/env bash
# Scale-out benchmark of rcflight-server on PostgreSQL: score updates against 100,000 players
# from one server process, then from two sharing the database, each process and the database on
# cores of their own (as on separate machines), the same wrk connections in total. Prints the
# update rate and 99th-percentile latency of each, and the ratio of two processes to one.
#
#   bash bench/server_scale.sh [SECONDS] [CONNECTIONS]     (defaults: 20 s, 64 connections)
#   RCFLIGHT_BENCH_SMOKE=1 bash bench/server_scale.sh      (2 s, 1,000 players: checks the script runs)
#
# Cores (taskset lists): PG_CPUS for PostgreSQL (default 0-3), SERVER1_CPUS and SERVER2_CPUS for
# the two processes (4-6, 7-9), WRK_CPUS for wrk (10-13). The servers run with --behind-proxy and
# without rate limits, as bench/server_load.sh does. Needs a build in build/ (or BUILD=DIR), wrk
# and postgresql-15. On a machine whose disk is busy with other work, the database's commit syncs
# set the pace of both runs (see PG_SETTINGS below); PG_SYNC=off (synchronous_commit off for the servers' sessions, which
# gives up the durability of acknowledged writes) shows what the servers alone would carry.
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
export RCFLIGHT_BENCH_PLAYERS=$players
build=${BUILD:-build}
server=$build/server/rcflight-server
# NICE=-15 (as root) runs everything here ahead of the other work on a shared machine. A prefix,
# not a function: a function started with & is a subshell, and $! would not be the server.
pin() { pin=(nice -n "${NICE:-0}" taskset -c "$1"); }
pg_cpus=${PG_CPUS:-0-3}
server_cpus=("${SERVER1_CPUS:-4-6}" "${SERVER2_CPUS:-7-9}")
wrk_cpus=${WRK_CPUS:-10-13}
work=$(mktemp -d /tmp/rcflight-scale-bench.XXXXXX)
servers=()
cleanup() {
  for p in "${servers[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  bash tests/server/pg_cluster.sh stop "$work/pg" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

pin "$pg_cpus"
"${pin[@]}" bash tests/server/pg_cluster.sh start "$work/pg"
base=$(cat "$work/pg/url")
psql -q "${base}postgres" -c "CREATE DATABASE load"
"$server" players list --db "${base}load" --game bench >/dev/null
# The seeded players: ids 100000.., nicknames P<id>, points spread over 0..999999.
psql -q "${base}load" -c "INSERT INTO players (game, player_id, nickname, skeleton, points, country, gamedata,
  first_seen, last_seen) SELECT 'bench', (100000 + i)::text, 'P' || (100000 + i), 'P' || (100000 + i),
  (i * 7919) % 1000000, 'id', '{}', i, i FROM generate_series(0, $players - 1) AS i" -c "ANALYZE players"

# PG_SETTINGS="commit_delay=200 commit_siblings=2": settings of the database for the runs
# (ALTER SYSTEM). commit_delay makes a commit wait that many µs for others to share its WAL
# flush; every commit still returns only once flushed, so no acknowledged write is less durable.
for setting in ${PG_SETTINGS:-}; do
  psql -q "${base}postgres" -c "ALTER SYSTEM SET ${setting%%=*} = '${setting#*=}'"
done
[ -n "${PG_SETTINGS:-}" ] && psql -qAt "${base}postgres" -c "SELECT pg_reload_conf()" >/dev/null
db_url="${base}load"
[ "${PG_SYNC:-on}" = off ] && db_url+="?options=-c%20synchronous_commit%3Doff"
start_server() {  # CPUS OUT -> sets $port
  : >"$2"
  pin "$1"
  "${pin[@]}" "$server" serve --listen 127.0.0.1:0 --behind-proxy --rate-limit 0 --registrations-per-minute 0 \
    --updates-per-minute 0 --db "$db_url" >"$2" 2>"$2.err" &
  servers+=($!)
  for _ in $(seq 100); do grep -q '^listening on ' "$2" 2>/dev/null && break; sleep 0.1; done
  port=$(sed -n 's/^listening on 127.0.0.1://p' "$2")
  [ -n "$port" ] || { cat "$2.err" >&2; exit 1; }
}

# wrk against each port at once, the connections split between them; prints "RATE P99_MS".
load() {  # PORT...
  local per=$((connections / $#)) i=0 runs=()
  for p in "$@"; do
    pin "$wrk_cpus"
    "${pin[@]}" wrk -t 2 -c "$per" -d "${seconds}s" --latency -s bench/update.lua "http://127.0.0.1:$p" \
      >"$work/wrk.$i.out" &
    runs+=($!)
    i=$((i + 1))
  done
  for r in "${runs[@]}"; do wait "$r"; done
  python3 bench/wrk_summary.py "$work"/wrk.*.out
  rm -f "$work"/wrk.*.out
}

stop_servers() {
  for p in "${servers[@]}"; do kill -TERM "$p"; done
  for p in "${servers[@]}"; do wait "$p" || true; done
  servers=()
}

echo "rcflight-server scale-out: $players players, $connections connections, ${seconds} s a run;" \
  "PostgreSQL on $pg_cpus (synchronous_commit ${PG_SYNC:-on}${PG_SETTINGS:+, $PG_SETTINGS}), servers on ${server_cpus[*]}, wrk on $wrk_cpus"
start_server "${server_cpus[0]}" "$work/one.out"
read -r one one_p99 one_errors < <(load "$port")
stop_servers
printf '%-40s %7s updates/s   p99 %7s ms   errors %s\n' "PostgreSQL, 1 process" "$one" "$one_p99" "$one_errors"
start_server "${server_cpus[0]}" "$work/one.out"
port1=$port
start_server "${server_cpus[1]}" "$work/two.out"
read -r two two_p99 two_errors < <(load "$port1" "$port")
stop_servers
printf '%-40s %7s updates/s   p99 %7s ms   errors %s\n' "PostgreSQL, 2 processes" "$two" "$two_p99" "$two_errors"
python3 -c "print(f'2 processes / 1 process: {$two / max($one, 1):.2f}x')"

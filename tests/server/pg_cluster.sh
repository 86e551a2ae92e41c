#!/usr/bin/env bash
# A throw-away PostgreSQL 15 cluster for the server's tests and benchmarks:
#   pg_cluster.sh start DIR   makes a cluster in a new temporary folder, owned by the unprivileged
#                             user postgres, listening on 127.0.0.1 and a free port; writes its
#                             base URL (without a database name) to DIR/url
#   pg_cluster.sh restart DIR stops it at once and starts it again on the same port (every open
#                             connection to it breaks)
#   pg_cluster.sh stop DIR    stops it at once and removes its folder
# PostgreSQL refuses to run as root, hence the unprivileged user.
set -euo pipefail
cmd=$1
dir=$2
bin=/usr/lib/postgresql/15/bin
as_pg() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }

case "$cmd" in
start)
  mkdir -p "$dir"
  "$0" stop "$dir" 2>/dev/null || true
  data=$(mktemp -d /tmp/rcflight-pg.XXXXXX)
  [ "$(id -u)" -ne 0 ] || chown postgres: "$data"
  echo "$data" >"$dir/data"
  # A throw-away cluster needs no sync of its new files to the disk.
  as_pg "$bin/initdb" -D "$data/db" -U rcflight -A trust -E UTF8 --no-locale --no-sync >"$data/initdb.log"
  for attempt in 1 2 3 4 5; do
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
    if as_pg "$bin/pg_ctl" -D "$data/db" -l "$data/server.log" -w -t 30 \
      -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$data -c max_connections=200 -c fsync=on" \
      start >/dev/null; then
      echo "postgresql://rcflight@127.0.0.1:$port/" >"$dir/url"
      exit 0
    fi
  done
  cat "$data/server.log" >&2
  exit 1
  ;;
restart)
  data=$(cat "$dir/data")
  as_pg "$bin/pg_ctl" -D "$data/db" -l "$data/server.log" -m immediate -w -t 30 restart >/dev/null
  ;;
stop)
  [ -f "$dir/data" ] || exit 0
  data=$(cat "$dir/data")
  # The cluster is thrown away: an immediate stop skips the shutdown checkpoint, which flushes
  # and syncs every test database's files (tens of seconds on a busy disk).
  as_pg "$bin/pg_ctl" -D "$data/db" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$data" "$dir/data" "$dir/url"
  ;;
*)
  echo "usage: $0 start|restart|stop DIR" >&2
  exit 2
  ;;
esac

#!/usr/bin/env bash
# More than one rcflight-server on one PostgreSQL database, behind nginx as the TLS terminator and
# load balancer (the site file of server/deploy/, its upstream pointed at two local instances):
#   - a score written through one instance is in the list read through the other once the
#     other's cached top has aged (a second);
#   - lists and registrations through nginx reach both instances over TLS;
#   - with one instance killed, nginx's requests all reach the other;
#   - the per-address limits count the client nginx saw, not nginx, and a forged
#     X-Forwarded-For does not escape them.
# Usage: scale_test.sh SERVER_BINARY PG_BASE_URL_FILE   (the URL file of pg_cluster.sh start)
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
server=$1
base=$(cat "$2")
work=$(mktemp -d /tmp/rcflight-scale.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  [ -f "$work/nginx.pid" ] && kill -QUIT "$(cat "$work/nginx.pid")" 2>/dev/null || true
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  for f in "$work"/*.err "$work/error.log"; do [ -s "$f" ] && { echo "--- $f" >&2; tail -5 "$f" >&2; }; done
  exit 1
}

db="scale_$$"
psql -q "${base}postgres" -c "CREATE DATABASE $db"
"$server" dev-cert "$work/certs" >/dev/null

# Two instances on loopback; nginx (at 127.0.0.1) is their proxy. Clients come from 127.0.0.2
# and 127.0.0.3, so each has an address of its own as nginx sees it.
start_instance() {  # NAME -> sets $port and $pid
  "$server" serve --listen 127.0.0.1:0 --behind-proxy --proxy 127.0.0.1 --db "${base}$db" \
    --registrations-per-minute 3 --updates-per-minute 1000 >"$work/$1.out" 2>"$work/$1.err" &
  pid=$!
  disown "$pid"  # its kill below is no news
  pids+=("$pid")
  for _ in $(seq 100); do grep -q '^listening on ' "$work/$1.out" 2>/dev/null && break; sleep 0.05; done
  port=$(sed -n 's/^listening on 127.0.0.1://p' "$work/$1.out")
  [ -n "$port" ] || fail "instance $1 did not start"
}
start_instance one
port1=$port pid1=$pid
start_instance two
port2=$port

nginx_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
bash "$src/tests/server/nginx_conf.sh" "$work" "127.0.0.1:$nginx_port" "127.0.0.1:$port1" "127.0.0.1:$port2"
nginx -p "$work" -c "$work/nginx.conf" || fail "nginx did not start"

leaderboard() {  # URL FROM FORM... -> "STATUS BODY"
  local url=$1 from=$2
  shift 2
  local args=()
  for field in "$@"; do args+=(--data-urlencode "$field"); done
  curl -s --cacert "$work/certs/ca.pem" --interface "$from" -o "$work/reply" -w '%{http_code}' "${args[@]}" \
    "$url/anonleader/v2.php" >"$work/status" || echo 000 >"$work/status"
  echo "$(cat "$work/status") $(cat "$work/reply" 2>/dev/null)"
}
through_nginx="https://127.0.0.1:$nginx_port"
direct1="http://127.0.0.1:$port1"
direct2="http://127.0.0.1:$port2"
register() { leaderboard "$1" "$2" "playerid=$3" "newnickname=$4" gamename=g1 gamedata={}; }
update() { leaderboard "$1" "$2" "playerupdate=$3" "score=$4" gamename=g1 gamedata={}; }
list() { leaderboard "$1" "$2" "playerid=$3" loadplayers=g1; }

# Through nginx, over TLS, to one instance or the other.
[ "$(register "$through_nginx" 127.0.0.2 11111 Ace)" = "200 Ace" ] || fail "registration through nginx"
[ "$(register "$through_nginx" 127.0.0.2 22222 Bee)" = "200 Bee" ] || fail "second registration through nginx"
for _ in 1 2 3 4; do
  [ "$(list "$through_nginx" 127.0.0.3 11111)" = "200 ,Ace,0,11111@,Bee,0,-@" ] || fail "list through nginx"
done

# Instance two holds the top now; a score written through instance one shows there within its
# cached top's age (1 s), polled every 50 ms for at most 3 s.
[ "$(update "$direct1" 127.0.0.1 22222 500)" = "200 ok" ] || fail "score update on instance one"
started=$(date +%s%N)
seen=""
for _ in $(seq 60); do
  [ "$(list "$direct2" 127.0.0.1 22222)" = "200 ,Bee,500,22222@,Ace,0,-@" ] && { seen=1; break; }
  sleep 0.05
done
[ -n "$seen" ] || fail "instance two never listed the score written through instance one"
echo "a score written on one instance was listed by the other after $(( ($(date +%s%N) - started) / 1000000 )) ms"

# One instance gone: nginx sends everything to the other.
kill -9 "$pid1"
# Until the process is gone its sockets may still take a request; once its port refuses, nginx
# sees the refusal before sending anything and passes the request to the other instance.
for _ in $(seq 100); do
  curl -s -o /dev/null "$direct1/" 2>/dev/null || [ $? -ne 7 ] || break
  sleep 0.02
done
sleep 0.2
for i in $(seq 6); do
  [ "$(list "$through_nginx" 127.0.0.3 11111)" = "200 ,Bee,500,-@,Ace,0,11111@" ] || fail "list $i after the kill"
done

# The limits count the client nginx saw (3 registrations a minute on the instance left; 127.0.0.2
# has used one on it at most): a forged X-Forwarded-For changes nothing, another client is free.
statuses=""
for id in 33331 33332 33333 33334; do
  statuses+="$(curl -s --cacert "$work/certs/ca.pem" --interface 127.0.0.2 -o /dev/null -w '%{http_code}' \
    -H "X-Forwarded-For: 198.51.100.$id" --data-urlencode "playerid=$id" --data-urlencode newnickname=Forger \
    --data-urlencode gamename=g1 --data-urlencode gamedata={} "$through_nginx/anonleader/v2.php") "
done
echo "4 registrations from one client, each with its own forged X-Forwarded-For: $statuses"
case "$statuses" in
  *429*) ;;
  *) fail "4 registrations a minute from one client got through the limit of 3: $statuses" ;;
esac
[ "$(register "$through_nginx" 127.0.0.3 44444 Cat)" = "200 Cat" ] || fail "another client was limited too"
echo "scale checks passed"

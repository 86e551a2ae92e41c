#!/usr/bin/env bash
# Writes an nginx configuration into DIR around the site file of server/deploy/, its certificate
# pointed at DIR/certs (a dev certificate), for the tests that run nginx or check the site file:
#   nginx_conf.sh DIR [LISTEN [UPSTREAM...]]
# LISTEN (e.g. 127.0.0.1:8443) replaces the site's listen lines, and each UPSTREAM (ADDR:PORT)
# takes the place of its one upstream server. Start it with: nginx -p DIR -c DIR/nginx.conf
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
dir=$1
listen=${2:-}
shift $(($# < 2 ? $# : 2))
edits=(-e "s|/etc/ssl/rcflight/fullchain.pem|$dir/certs/server.pem|"
       -e "s|/etc/ssl/rcflight/privkey.pem|$dir/certs/server.key|")
[ -z "$listen" ] || edits+=(-e "s|listen 443 ssl;|listen $listen ssl;|" -e "/listen \[::\]:443 ssl;/d")
if [ $# -gt 0 ]; then
  servers=""
  for upstream in "$@"; do servers+="server $upstream; "; done
  edits+=(-e "s|server 127.0.0.1:8080;|$servers|")
fi
sed "${edits[@]}" "$src/server/deploy/nginx-rcflight.conf" >"$dir/site.conf"
# nginx started as root runs its workers as nobody, who could not reach a private folder.
user_line=""
[ "$(id -u)" -ne 0 ] || user_line="user root;"
cat >"$dir/nginx.conf" <<CONF
$user_line
worker_processes 1;
pid $dir/nginx.pid;
error_log $dir/error.log;
events {}
http {
    access_log off;
    client_body_temp_path $dir/body;
    proxy_temp_path $dir/proxy;
    include $dir/site.conf;
}
CONF

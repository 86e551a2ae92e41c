#!/usr/bin/env bash
# The deployment files under server/deploy/ are valid: nginx -t on a configuration that includes
# the site file (its certificate paths pointed at a dev certificate), and systemd-analyze verify
# on the unit (where systemd's tools are installed).
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
server=$1
work=$(mktemp -d /tmp/rcflight-deploy.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$server" dev-cert "$work/certs" >/dev/null
sed -e "s|/etc/ssl/rcflight/fullchain.pem|$work/certs/server.pem|" \
    -e "s|/etc/ssl/rcflight/privkey.pem|$work/certs/server.key|" \
    "$src/server/deploy/nginx-rcflight.conf" >"$work/site.conf"
cat >"$work/nginx.conf" <<CONF
pid $work/nginx.pid;
error_log $work/error.log;
events {}
http {
    access_log off;
    client_body_temp_path $work/body;
    proxy_temp_path $work/proxy;
    include $work/site.conf;
}
CONF
nginx -t -q -p "$work" -c "$work/nginx.conf"
if command -v systemd-analyze >/dev/null; then
  cp "$src/server/deploy/rcflight-server.service" "$work/"
  sed -i "s|/usr/bin/rcflight-server|$server|" "$work/rcflight-server.service"
  systemd-analyze verify "$work/rcflight-server.service"
fi
echo "deployment files check out"

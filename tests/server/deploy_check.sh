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
bash "$src/tests/server/nginx_conf.sh" "$work"
nginx -t -q -p "$work" -c "$work/nginx.conf"
if command -v systemd-analyze >/dev/null; then
  cp "$src/server/deploy/rcflight-server.service" "$work/"
  sed -i "s|/usr/bin/rcflight-server|$server|" "$work/rcflight-server.service"
  systemd-analyze verify "$work/rcflight-server.service"
fi
echo "deployment files check out"

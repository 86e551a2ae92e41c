#!/usr/bin/env bash
# Builds the two Debian packages (rcflight, rcflight-server) of a configured and built tree with
# CPack, shows their control data and checks them with lintian, which fails on any error.
# Usage: scripts/package.sh [BUILD_DIR [OUT_DIR]]   (defaults: build, BUILD_DIR/packages)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
out=${2:-$build/packages}
mkdir -p "$out"
cd "$out"
rm -f ./*.deb
cpack -G DEB --config "$build/CPackConfig.cmake" >/dev/null
for deb in ./*.deb; do
  dpkg-deb --info "$deb"
done
# Warnings are shown; an error fails. (As root, which CI is, lintian says so first.)
status=0
lintian --fail-on error ./*.deb 2>&1 | grep -v "running with root privileges" || status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || { echo "lintian found errors"; exit 1; }
echo "packages in $out: $(ls ./*.deb | tr '\n' ' ')"

#!/usr/bin/env bash
# Installs the build into a staging prefix, runs the installed game headless from another
# folder (it finds its content beside its own folder) and lints the desktop entry and the
# AppStream metadata. Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install "$build" --prefix "$stage/usr" >/dev/null

for f in bin/rcflight share/rcflight/scenes/Menu.json share/rcflight/fonts/DejaVuSans.ttf \
         share/applications/example.quorel.RCFlight.desktop \
         share/icons/hicolor/256x256/apps/example.quorel.RCFlight.png \
         share/metainfo/example.quorel.RCFlight.metainfo.xml share/doc/rcflight/copyright; do
  [ -e "$stage/usr/$f" ] || { echo "not installed: $f"; exit 1; }
done
if command -v help2man >/dev/null; then
  [ -e "$stage/usr/share/man/man6/rcflight.6.gz" ] || { echo "no man page"; exit 1; }
fi

# From another folder, with no content option: the installed content is found.
mkdir -p "$stage/elsewhere"
cd "$stage/elsewhere"
env -u RCFLIGHT_CONTENT ASAN_OPTIONS=detect_leaks=0 "$stage/usr/bin/rcflight" --headless --dev --scene Menu \
  --seconds 1 --prefs "$stage/p.sqlite" --report "$stage/report.json" >"$stage/log.txt" 2>&1 ||
  { cat "$stage/log.txt"; exit 1; }
grep -q '"scene": "Menu"' "$stage/report.json" || { cat "$stage/report.json"; exit 1; }
# Both programs show the one version the build has (project(VERSION)), as the packages do.
version=$(zcat "$stage/usr/share/doc/rcflight/changelog.gz" | sed -n '1s/^rcflight (\(.*\)).*/\1/p')
[ "$("$stage/usr/bin/rcflight" --version)" = "rcflight $version" ] || { echo "rcflight --version"; exit 1; }
if [ -x "$stage/usr/bin/rcflight-server" ]; then
  [ "$("$stage/usr/bin/rcflight-server" --version)" = "rcflight-server $version" ] ||
    { echo "rcflight-server --version"; exit 1; }
  for f in share/rcflight-server/rcflight-server.service share/man/man1/rcflight-server.1.gz; do
    [ -e "$stage/usr/$f" ] || { echo "not installed: $f"; exit 1; }
  done
fi

desktop-file-validate "$stage/usr/share/applications/example.quorel.RCFlight.desktop"
appstreamcli validate --no-net "$stage/usr/share/metainfo/example.quorel.RCFlight.metainfo.xml"
echo "installed game runs from $stage/usr"

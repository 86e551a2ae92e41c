#!/usr/bin/env bash
# Installs every Debian 12 package the game's build, tests and benchmarks need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-14 libclang-rt-14-dev libfuzzer-14-dev
  libsdl2-dev libsdl2-image-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0
  libglm-dev libbullet-dev libopenal-dev libfreetype-dev fonts-dejavu-core
  libcurl4-openssl-dev nlohmann-json3-dev libsqlite3-dev sqlite3 libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libssl-dev famfamfam-flag-png
  libpq-dev postgresql-15 libgeoip-dev geoip-database wrk libboost-dev nghttp2-client nginx-light curl
  libicu-dev zlib1g-dev xvfb xauth python3 clang-format-14
  help2man desktop-file-utils appstream lintian
  chromium libnss3-tools emscripten node-acorn dpkg-dev tcl
)

sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"

# The web build (scripts/web.sh) builds its libraries from Debian's source packages, which
# `apt-get source` fetches through deb-src entries: the same archives as the machine's deb ones.
add_source_entries() {
  local list=/etc/apt/sources.list.d/debian.sources src=/etc/apt/sources.list.d/debian-src.sources
  [ -f "$list" ] && [ ! -f "$src" ] || return 1
  grep -q '^Types:.*deb-src' "$list" && return 1
  $sudo_cmd python3 - "$list" "$src" <<'PY'
import re, sys
stanzas = open(sys.argv[1]).read().strip().split("\n\n")
out = [re.sub(r"^Types:.*$", "Types: deb-src", s, flags=re.M) for s in stanzas if re.search(r"^Types:\s*deb\s*$", s, re.M)]
open(sys.argv[2], "w").write("\n\n".join(out) + "\n")
PY
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if add_source_entries; then
  $sudo_cmd apt-get update -q
fi
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -q
  $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The browser tests' puppeteer-core (tests/web), from npm's registry with the locked versions; it
# drives Debian's Chromium and downloads no browser. Node and npm come with the machine.
web_tests="$(dirname "$0")/../tests/web"
if command -v npm >/dev/null && ! cmp -s "$web_tests/package-lock.json" "$web_tests/node_modules/.rcflight-lock"; then
  (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error && cp package-lock.json node_modules/.rcflight-lock)
fi

# Inside a git checkout, commits go through the repository's hooks (scripts/hooks/commit-msg keeps
# subjects to 72 characters).
if git -C "$(dirname "$0")/.." rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$(dirname "$0")/.." config core.hooksPath scripts/hooks
fi

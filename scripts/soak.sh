#!/usr/bin/env bash
# A long headless run: the scripted pilot through missions and free flights, the leaderboard
# opened every five game minutes against a local rcflight-server; fails when memory or the
# engine's counts grow. Prints the memory curve.
#   scripts/soak.sh [--hours H] [--build DIR] [--report FILE]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec python3 "$here/soak.py" --build "${RCFLIGHT_BUILD:-$here/../build}" "$@"

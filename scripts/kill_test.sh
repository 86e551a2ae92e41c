#!/usr/bin/env bash
# Kills the game and rcflight-server with SIGKILL at random moments while they write, and checks
# what each kill left: SQLite's integrity, only committed values, an action's keys all or none,
# the balance against the acknowledged credits, and every write the server acknowledged.
#   scripts/kill_test.sh [--kills N] [--build DIR] [--seed S] [--jobs J] [--only game|server] [--verbose]
# Prints one closing line: kills: N, lost: L, torn: T, corrupt: C (and exits 1 unless all are 0).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec python3 "$here/kill_test.py" --build "${RCFLIGHT_BUILD:-$here/../build}" "$@"

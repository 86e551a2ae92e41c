#!/usr/bin/env bash
# The web build's size and speed beside the native game's, on the same cores:
# - the download (page, script, module, packed content) as the server sends it to Chromium
#   (compressed), against the 15 MB goal;
# - the first frame after navigation (nothing cached, and again on a reload), against 2 s;
# - the frame rate of a flight with the scripted pilot at 844 x 390: headless Chromium with
#   SwiftShader at its usual frame cap and with the cap lifted, and the native game windowed
#   under Xvfb with Mesa's llvmpipe at the same size.
# Both are pinned with taskset to CPUS, and each measures MEASURE seconds of the flight.
#   [CPUS=0,1] [MEASURE=20] [BUILD=build] [WEB=build-web/web] bash bench/web_bench.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${BUILD:-$root/build}")
web=$(realpath "${WEB:-$root/build-web/web}")
cpus=${CPUS:-0,1}
seconds=${MEASURE:-20}
work=$(mktemp -d /tmp/rcflight-web-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
[ -f "$web/index.html" ] || { echo "web_bench.sh: no web build in $web (bash scripts/web.sh)" >&2; exit 1; }

echo "cores $cpus, $seconds s of flight each; load average $(cut -d' ' -f1-3 /proc/loadavg)" >&2
taskset -c "$cpus" node "$root/bench/web_bench.mjs" --server "$build/server/rcflight-server" --web "$web" \
  --work "$work/capped" --seconds "$seconds" >"$work/capped.json"
taskset -c "$cpus" node "$root/bench/web_bench.mjs" --server "$build/server/rcflight-server" --web "$web" \
  --work "$work/uncapped" --seconds "$seconds" --uncapped 1 >"$work/uncapped.json"
SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null taskset -c "$cpus" xvfb-run -a -s '-screen 0 844x390x24' \
  "$build/app/rcflight" --window-size 844x390 --dev --scene Flight --autopilot --seconds "$((seconds + 5))" \
  --fps --prefs "$work/native.prefs" --report "$work/native.json" --log "$work/native.log" >/dev/null

python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
capped = json.load(open(f"{work}/capped.json"))
uncapped = json.load(open(f"{work}/uncapped.json"))
native = json.load(open(f"{work}/native.json"))["frames"]
mb = lambda b: f"{b / 1e6:.2f} MB" if b >= 1e5 else f"{b / 1e3:.1f} kB"
print("file                     sent (compressed)   file size")
for name, f in sorted(capped["files"].items()):
    print(f"{name:24} {mb(f['wire']):>17}   {mb(f['file']) if f['file'] is not None else '-':>9}")
total = capped["downloadBytes"]
print(f"download, compressed (every file the server sent, the worker script too): {mb(total)} (goal <= 15 MB: {'met' if total <= 15e6 else 'NOT met'})")
first = capped["firstFrameColdMs"]
print(f"first frame after navigation: {first} ms cold, {capped['firstFrameWarmMs']} (ms) on a reload"
      f" (goal < 2000 ms: {'met' if first < 2000 else 'NOT met'})")
print("flight at 844x390               fps   frame p50   frame p95")
print(f"Chromium, SwiftShader, capped {capped['flightFps']:6.1f} {capped['flightFrameP50Ms']:9.1f} ms {capped['flightFrameP95Ms']:8.1f} ms")
print(f"Chromium, SwiftShader, uncapped {uncapped['flightFps']:4.1f} {uncapped['flightFrameP50Ms']:9.1f} ms {uncapped['flightFrameP95Ms']:8.1f} ms")
print(f"native, Xvfb + llvmpipe       {native['fps']:6.1f} {native['p50Ms']:9.1f} ms {native['p95Ms']:8.1f} ms")
PY

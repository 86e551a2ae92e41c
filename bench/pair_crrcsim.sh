#!/bin/bash
# Windowed free flight against crrcsim (Debian's RC flight simulator), side by side: each under an
# Xvfb of its own, pinned to a core set of its own, the core sets swapped every round, frames
# counted by bench/swap_counter.c over the same seconds. Prints each round's figures and, per
# window size and llvmpipe threading, the median of the rounds' ratios game / crrcsim. With BASE
# (another build of the game), each round pairs it with crrcsim too, right after the game.
#
#   [BASE=other/rcflight] bench/pair_crrcsim.sh [GAME] [ROUNDS]
#   env: SIZES ("800x480 1280x720"), THREADS ("threads single": llvmpipe's own threads, and one
#   thread with LP_NUM_THREADS=0), CORES_A / CORES_B ("0-3" / "4-7"), WARM / MEASURE (seconds).
# crrcsim ignores SIGTERM: it is ended by its process id.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
games=("$(realpath "${1:-$here/../build/app/rcflight}")")
[ -n "${BASE:-}" ] && games+=("$(realpath "$BASE")")
rounds=${2:-5}
sizes=${SIZES:-800x480 1280x720}
threads=${THREADS:-threads single}
cores_a=${CORES_A:-0-3}
cores_b=${CORES_B:-4-7}
warm=${WARM:-6}
measure=${MEASURE:-10}
crrcsim=${CRRCSIM:-/usr/games/crrcsim}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
gcc -shared -fPIC -O2 -o "$tmp/swap_counter.so" "$here/swap_counter.c" -ldl
printf '0.5 click FreeFlightButton\n1.5 click Trainer\n' > "$tmp/free_flight.txt"

# run WHO CORES SIZE THREADING OUT [GAME]: starts one program in the background. A game build
# plays the content of its own source tree (GAME is build/app/rcflight there).
run() {
  local who=$1 cores=$2 size=$3 threading=$4 out=$5 game=${6:-}
  local w=${size%x*} h=${size#*x}
  local env=(SWAP_WARM="$warm" SWAP_MEASURE="$measure" SWAP_OUT="$out" LD_PRELOAD="$tmp/swap_counter.so")
  [ "$threading" = single ] && env+=(LP_NUM_THREADS=0)
  if [ "$who" = game ]; then
    env "${env[@]}" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null taskset -c "$cores" \
      xvfb-run -a -s "-screen 0 ${w}x${h}x24" "$game" --dev --scene Menu --autopilot --window-size "$size" --content "$(dirname "$game")/../../content" \
      --seconds $((warm + measure + 20)) --prefs "$tmp/prefs.sqlite" --script "$tmp/free_flight.txt" \
      --set pause.on_focus_loss=0 > "$tmp/game.log" 2>&1 &
    game_job=$!
  else
    (cd "$tmp" && env "${env[@]}" SDL_AUDIODRIVER=dummy taskset -c "$cores" \
      xvfb-run -a -s "-screen 0 ${w}x${h}x24" "$crrcsim" -x "$w" -y "$h" -s off > "$tmp/crrcsim.log" 2>&1) &
    peer_job=$!
  fi
}

# Waits for an out file (while the job that writes it runs), then ends its program by its process
# id.
collect() {
  local out=$1 job=$2
  for _ in $(seq 1 $(((warm + measure + 30) * 10))); do
    [ -s "$out" ] && break
    kill -0 "$job" 2>/dev/null || { sleep 0.2; break; }
    sleep 0.1
  done
  [ -s "$out" ] || { echo "no figures in $out" >&2; return 1; }
  kill -KILL "$(cut -d' ' -f2 "$out")" 2>/dev/null || true
  cut -d' ' -f1 "$out"
}

for size in $sizes; do
  for threading in $threads; do
    for g_i in "${!games[@]}"; do eval "ratios_$g_i=()"; done
    for round in $(seq 1 "$rounds"); do
      if [ $((round % 2)) = 1 ]; then game_cores=$cores_a peer_cores=$cores_b; else game_cores=$cores_b peer_cores=$cores_a; fi
      for g_i in "${!games[@]}"; do
        # crrcsim now and then crashes as it starts: the pairing is made again.
        for _attempt in 1 2 3; do
          rm -f "$tmp/game.out" "$tmp/peer.out"
          run game "$game_cores" "$size" "$threading" "$tmp/game.out" "${games[$g_i]}"
          run peer "$peer_cores" "$size" "$threading" "$tmp/peer.out"
          g=$(collect "$tmp/game.out" "$game_job") || g=
          p=$(collect "$tmp/peer.out" "$peer_job") || p=
          [ -z "$g" ] && [ -s "$tmp/peer.out" ] && kill -KILL "$(cut -d' ' -f2 "$tmp/peer.out")" 2>/dev/null
          wait || true
          [ -n "$g" ] && [ -n "$p" ] && break
        done
        name=game
        [ "$g_i" = 1 ] && name=base
        if [ -z "$g" ] || [ -z "$p" ]; then
          echo "$size $threading round $round $name: failed"
          continue
        fi
        r=$(echo "$g $p" | awk '{printf "%.3f", $1 / $2}')
        eval "ratios_$g_i+=($r)"
        echo "$size $threading round $round: $name $g fps (cores $game_cores), crrcsim $p fps, ratio $r"
      done
    done
    for g_i in "${!games[@]}"; do
      name=game
      [ "$g_i" = 1 ] && name=base
      eval "list=(\"\${ratios_$g_i[@]}\")"
      med=$(printf '%s\n' "${list[@]}" | sort -n | awk 'NF {a[++n]=$1} END {print n ? (n % 2 ? a[(n+1)/2] : (a[n/2] + a[n/2+1]) / 2) : "none"}')
      echo "== $size $threading $name: median ratio $med over ${#list[@]} rounds"
    done
  done
done

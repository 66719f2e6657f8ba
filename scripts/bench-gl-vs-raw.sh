#!/usr/bin/env bash
# Draws the windowed test scene with the game (its "render" part: the 3D view,
# the stretch onto the window and the swap) and with the raw SDL2 + OpenGL
# program doing the same (app/bench/raw/gl/), in alternating rounds, and
# prints the medians and their ratio (game / raw). Needs a display (DISPLAY,
# or run it under xvfb-run).
#
#   scripts/bench-gl-vs-raw.sh [ROUNDS] [FRAMES]     (default 3 rounds of 300 frames)
#
# BUILD_DIR picks another build directory; the size is 1280x720 at the
# default quality's render scale.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

rounds=${1:-3}
frames=${2:-300}
for n in "$rounds" "$frames"; do
  case $n in '' | *[!0-9]* | 0) echo "usage: $0 [ROUNDS] [FRAMES]" >&2; exit 2 ;; esac
done
build=${BUILD_DIR:-build/release}
game=$build/app/thicket
raw=$build/app/thicket-bench-raw-gl
for exe in "$game" "$raw"; do
  [[ -x $exe ]] || { echo "$exe is missing: build the release preset first" >&2; exit 2; }
done
prefs=$(mktemp -d)
trap 'rm -rf "$prefs"' EXIT
export ALSOFT_DRIVERS=null

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
game_runs=() raw_runs=()
for ((r = 1; r <= rounds; r++)); do
  if ((r % 2)); then order=(game raw); else order=(raw game); fi
  for side in "${order[@]}"; do
    if [[ $side == game ]]; then
      ms=$("$game" --assets tests/windowed/assets --prefs "$prefs" --size 1280x720 --benchmark-frames "$frames" 2>/dev/null |
        awk '$1 == "render" && $3 != "ms" { print $2 }')
      game_runs+=("$ms")
    else
      ms=$("$raw" --frames "$frames" --size 1280x720 | awk '$1 == "render" { print $2 }')
      raw_runs+=("$ms")
    fi
    echo "round $r, $side: $ms ms" >&2
  done
done
g=$(printf '%s\n' "${game_runs[@]}" | median)
w=$(printf '%s\n' "${raw_runs[@]}" | median)
printf '%-28s %10s %10s %7s\n' "median frame (render, ms)" game raw ratio
printf '%-28s %10.3f %10.3f %7.2f\n' "windowed test scene" "$g" "$w" "$(awk -v a="$g" -v b="$w" 'BEGIN { print a / b }')"

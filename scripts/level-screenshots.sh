#!/usr/bin/env bash
# Takes the level pictures of the README (docs/level-*.png) with the built
# game in a virtual display: each from the scenario in tools/levels/shots/
# that sets the view up, or from the level as it starts where it has none.
# Needs a release build (cmake --build --preset release).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
export ALSOFT_DRIVERS=null
game=build/release/app/thicket
size=1280x720

# shoot PICTURE ARGS...: one frame of the game at $size into docs/PICTURE
shoot() {
  local picture=$1; shift
  echo "docs/$picture"
  xvfb-run -a -s "-screen 0 ${size}x24" "$game" --size "$size" "$@" --screenshot "docs/$picture" >/dev/null
}

shoot level-in-play.png --scenario tools/levels/shots/level-in-play.json
shoot level-clear.png --scenario tools/levels/shots/level-clear.json
shoot level-2.png --scene JungleTerrain2 --frames 90
shoot level-3.png --scene JungleTerrain3 --frames 90
shoot level-4.png --scenario tools/levels/shots/level-4-in-play.json
shoot level-5.png --scenario tools/levels/shots/level-5.json
shoot level-6.png --scenario tools/levels/shots/level-6.json

#!/usr/bin/env bash
# Takes the README's screenshots (docs/*.png) from the built game in a
# virtual display, worked with xdotool as a person would. Needs a release
# build (cmake --build --preset release) and the packages of scripts/setup.sh.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if [ -z "${THICKET_IN_XVFB:-}" ]; then
  THICKET_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
export SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null
game=build/release/app/thicket
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p docs

# start NAME ARGS...: the game in the background, F12 shots into $work/NAME
start() {
  local name=$1; shift
  shots=0
  folder="$work/$name"
  mkdir -p "$folder"
  "$game" --prefs "$work/prefs" --size 1280x720 --shots "$work/$name" "$@" >/dev/null 2>&1 &
  window=$(xdotool search --sync --onlyvisible --name '^Thicket$' | head -1)
  sleep 1.5
}
# shot: F12, then wait until the game has written it
shot() {
  shots=$((shots + 1))
  xdotool key --window "$window" F12
  for _ in $(seq 100); do [ -s "$folder/shot-$shots.json" ] && return; sleep 0.1; done
  echo "no shot $shots" >&2; exit 1
}
stop() { xdotool key --window "$window" Escape; sleep 0.3; xdotool key --window "$window" Return; wait; }

start entry --assets assets
shot
cp "$work/entry/shot-1.png" docs/entry.png
xdotool mousemove --window "$window" 640 360 click 1; sleep 4
shot
cp "$work/entry/shot-2.png" docs/menu.png
xdotool mousemove --window "$window" 640 506 click 1; sleep 0.8
shot
cp "$work/entry/shot-3.png" docs/settings.png
xdotool mousemove --window "$window" 746 534 click 1; sleep 0.8
shot
cp "$work/entry/shot-4.png" docs/controls.png
xdotool key --window "$window" Escape; sleep 0.3
xdotool key --window "$window" Escape; sleep 0.3
stop

start touch --assets tests/windowed/assets --scene "Walk Test" --touch
xdotool mousemove --window "$window" 144 576 mousedown 1 mousemove --window "$window" 144 520; sleep 0.5
shot
xdotool mouseup 1
cp "$work/touch/shot-1.png" docs/touch.png
kill %1 2>/dev/null || true
wait || true
echo "docs/entry.png docs/menu.png docs/settings.png docs/controls.png docs/touch.png"

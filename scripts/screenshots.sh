#!/usr/bin/env bash
# The model sheet and a close view of each group, drawn by the game's own
# renderer under Mesa (xvfb-run), into docs/.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${THICKET:-build/release/app/thicket}
shot() {
  xvfb-run -a -s "-screen 0 1920x1080x24" env ALSOFT_DRIVERS=null "$game" --assets assets --scene "$1" \
    --size 1280x720 --screenshot "$2" --frames 40 >/dev/null 2>&1
}
shot "Model Sheet" docs/model-sheet.png
shot "Benchmark Jungle" docs/benchmark-jungle.png
for group in characters weapons machines vehicles jungle props; do
  shot "Model Sheet ${group^}" "docs/model-sheet-$group.png"
done

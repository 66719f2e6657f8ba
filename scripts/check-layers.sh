#!/usr/bin/env bash
# Checks that no include runs upward: each folder of platform/ may include
# only its own files and those of folders on a lower floor, and the game's
# folders may include the engine layer but neither face nor the assembly.
# Usage: scripts/check-layers.sh [REPOSITORY]   (prints each upward include; exit 1 if any)
set -uo pipefail
cd "${1:-$(dirname "$0")/..}" || exit 2

# The floors of platform/, from the ground up. Folders on one floor do not include each other.
floors="base=0 core=1 assets=2 input=2 audio=2 components=3 physics=4 gui=4 navigation=5 services=6 engine=7 headless=8 windowed=8"
game_folders="flow player weapons enemies vehicles effects hud"

# Every folder of platform/ must have a floor, so that a new one is placed on purpose.
missing=0
for dir in platform/*/; do
  name=$(basename "$dir")
  [[ " $floors " == *" $name="* ]] || { echo "platform/$name has no floor in scripts/check-layers.sh"; missing=1; }
done

git grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' -- 'platform/*.h' 'platform/*.cpp' \
    $(for f in $game_folders; do echo "$f/*.h" "$f/*.cpp"; done) |
awk -v floors="$floors" -v game="$game_folders" -v missing="$missing" '
  BEGIN {
    n = split(floors, pairs, " ")
    for (i = 1; i <= n; i++) { split(pairs[i], kv, "="); floor[kv[1]] = kv[2] }
    n = split(game, g, " ")
    for (i = 1; i <= n; i++) isGame[g[i]] = 1
    faults = 0
  }
  # "platform/core" or "flow"; "" when the path is not ours.
  function folderOf(path,   parts) {
    split(path, parts, "/")
    if (parts[1] == "platform" && (parts[2] in floor)) return "platform/" parts[2]
    if (parts[1] in isGame) return parts[1]
    return ""
  }
  {
    file = $0; sub(/:.*/, "", file)
    included = $0; sub(/^[^"]*"/, "", included); sub(/".*/, "", included)
    from = folderOf(file); to = folderOf(included)
    if (from == "" || to == "" || from == to) next
    if (from in isGame) {
      if (to ~ /^platform\/(headless|windowed|engine)$/) {
        print file " includes " included ": the game never includes a face or the assembly"; faults++
      }
      next
    }
    if (to in isGame) { print file " includes game code " included; faults++; next }
    f = floor[substr(from, 10)]; t = floor[substr(to, 10)]
    if (t >= f) { print file " (" from ", floor " f ") includes " included " (" to ", floor " t ")"; faults++ }
  }
  END {
    if (faults) { print faults " upward includes"; exit 1 }
    if (missing) exit 1
    print "no upward include"
  }'

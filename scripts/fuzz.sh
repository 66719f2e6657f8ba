#!/usr/bin/env bash
# Bounded libFuzzer runs over every reader of outside files (tests/fuzz/).
# Builds the clang preset's fuzz targets, seeds each from the repository's own
# files, runs each for SECONDS (default 60) and prints its executions. A crash,
# leak or hang is left in build/clang/fuzz-findings/TARGET/ and fails the run:
# minimise it and keep it under tests/fuzz/regressions/TARGET/.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]   (targets: scene scenario settings prefs wav png model)
# A longer hunt: scripts/fuzz.sh 3600 scene   (the corpus in build/clang/fuzz-corpus grows across runs)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo=$PWD

seconds=${1:-60}
shift || true
targets=("$@")
(( ${#targets[@]} )) || targets=(scene scenario settings prefs wav png model)
jobs=${FUZZ_BUILD_JOBS:-$(nproc)}

export ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen THICKET_ASSETS=$repo/assets
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

cmake --preset clang > /dev/null
cmake --build --preset clang -j "$jobs" --target fuzz

build=$repo/build/clang
# The seeds of each target: files of the repository that the reader takes.
seed_files() {
  case $1 in
    scene) find assets/scenes assets/templates -name '*.json' ;;
    scenario) find tests/scenarios/engine -name '*.json' ;;
    settings) find tests/fuzz/seeds/settings -type f ;;
    prefs) find tests/fuzz/seeds/prefs tests/scenarios/engine/data -type f ;;
    wav) find assets/sounds -name '*.wav' -size -256k ;;
    png) find assets/textures -name '*.png' -size -256k ;;
    model) find assets/models -name '*.glb' -size -512k ;;
    *) echo "fuzz.sh: unknown target $1" >&2; return 1 ;;
  esac
}

failed=()
for target in "${targets[@]}"; do
  corpus=$build/fuzz-corpus/$target seeds=$build/fuzz-seeds/$target findings=$build/fuzz-findings/$target
  rm -rf "$seeds"
  mkdir -p "$corpus" "$seeds" "$findings"
  seed_files "$target" | while read -r f; do cp "$f" "$seeds/"; done
  regressions=$repo/tests/fuzz/regressions/$target
  [[ -d $regressions ]] && find "$regressions" -type f ! -name README.md -exec cp {} "$seeds/" \;
  log=$findings/last-run.log
  status=0
  "$build/tests/fuzz/fuzz-$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$seeds" > "$log" 2>&1 || status=$?
  runs=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  if (( status == 0 )); then
    echo "fuzz $target: $runs executions in ${seconds} s, nothing found"
  else
    echo "fuzz $target: FOUND a fault after $runs executions (exit $status); see $log and $findings/"
    grep -m3 -E 'ERROR|runtime error|SUMMARY' "$log" || true
    failed+=("$target")
  fi
done
(( ${#failed[@]} == 0 )) || { echo "fuzz.sh: faults found in: ${failed[*]}" >&2; exit 1; }

#!/usr/bin/env bash
# Runs each engine benchmark beside the raw program doing the same work on the
# same libraries (app/bench/raw/), in alternating rounds, and prints for each
# pair the median times and their ratio (engine / raw).
#
#   scripts/bench-vs-raw.sh [ROUNDS]      (default 3; build/release must be built)
#
# BUILD_DIR picks another build directory.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

rounds=${1:-3}
case $rounds in '' | *[!0-9]* | 0) echo "usage: $0 [ROUNDS]" >&2; exit 2 ;; esac
build=${BUILD_DIR:-build/release}
engine=$build/app/thicket-bench
raw=$build/app/thicket-bench-raw
for exe in "$engine" "$raw"; do
  [[ -x $exe ]] || { echo "$exe is missing: build the release preset first" >&2; exit 2; }
done

# Engine benchmark | the raw one doing the same work (same program when both are the engine's).
pairs=(
  "StepOfASettledPile|raw:StepOfASettledPile"
  "StepOfAPileFalling|raw:StepOfAPileFalling"
  "RaycastAmongAThousandColliders|raw:RaycastAmongAThousandColliders"
  "ShortMissAmongAThousandColliders|raw:ShortMissAmongAThousandColliders"
  "OverlapSphereAmongAThousandColliders|raw:OverlapSphereAmongAThousandColliders"
  "BakeOfAFloorWithObstacles|raw:BakeOfAFloorWithObstacles"
  "PathAcrossAFloorWithObstacles|raw:PathAcrossAFloorWithObstacles"
  "FrameOfRestingBodies/1000|raw:FrameOfRestingBodies/1000"
  "FrameOfRestingBodies/10000|raw:FrameOfRestingBodies/10000"
  "NamedMessageByNameResolvedOnce|engine:DirectVirtualCallToTenComponents"
  "NamedMessageToTenComponents|engine:DirectVirtualCallToTenComponents"
)

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

engine_names=() raw_names=()
for pair in "${pairs[@]}"; do
  engine_names+=("${pair%%|*}")
  other=${pair#*|}
  if [[ $other == raw:* ]]; then raw_names+=("${other#raw:}"); else engine_names+=("${other#engine:}"); fi
done
join() { local IFS='|'; echo "^($*)\$"; }

# The CSV output needs every benchmark of one run to have the same counters,
# so the benchmarks with counters of their own (resting bodies) run on their own.
run_side() {  # run_side EXE SIDE ROUND NAME...
  local exe=$1 side=$2 round=$3
  shift 3
  local plain=() counted=()
  for name in "$@"; do
    if [[ $name == FrameOf* ]]; then counted+=("$name"); else plain+=("$name"); fi
  done
  local i=0
  if ((${#plain[@]})); then
    "$exe" --benchmark_filter="$(join "${plain[@]}")" --benchmark_format=csv >"$out/$side.$round.$i.csv" 2>/dev/null
  fi
  for name in "${counted[@]}"; do
    i=$((i + 1))
    "$exe" --benchmark_filter="$(join "$name")" --benchmark_format=csv >"$out/$side.$round.$i.csv" 2>/dev/null
  done
}

for ((r = 1; r <= rounds; r++)); do
  # Alternate which side goes first, so that neither always meets a warmer or busier machine.
  if ((r % 2)); then order=(engine raw); else order=(raw engine); fi
  for side in "${order[@]}"; do
    if [[ $side == engine ]]; then
      run_side "$engine" engine "$r" "${engine_names[@]}"
    else
      run_side "$raw" raw "$r" "${raw_names[@]}"
    fi
  done
done

python3 - "$out" "$rounds" "${pairs[@]}" <<'PY'
import csv, glob, statistics, sys
out, rounds, pairs = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
times = {}
for side in ("engine", "raw"):
    for r in range(1, rounds + 1):
        for path in sorted(glob.glob(f"{out}/{side}.{r}.*.csv")):
            with open(path) as f:
                lines = [l for l in f if l.startswith('"') or l.startswith("name,")]
            for row in csv.DictReader(lines):
                times.setdefault((side, row["name"]), []).append(float(row["cpu_time"]) * scale[row["time_unit"]])
def show(ns):
    return f"{ns / 1e6:.2f} ms" if ns >= 1e6 else f"{ns / 1e3:.2f} us" if ns >= 1e3 else f"{ns:.1f} ns"
print(f"{'engine benchmark':<40} {'engine':>11} {'against':<40} {'other':>11} {'ratio':>6}")
for pair in pairs:
    mine, other = pair.split("|")
    side, theirs = other.split(":")
    a, b = times.get(("engine", mine)), times.get((side, theirs))
    if not a or not b:
        print(f"{mine:<40} missing")
        continue
    ma, mb = statistics.median(a), statistics.median(b)
    print(f"{mine:<40} {show(ma):>11} {side + ':' + theirs:<40} {show(mb):>11} {ma / mb:6.2f}")
print(f"(medians of {rounds} alternating rounds, processor time per iteration)")
PY

#!/bin/bash
# The demo clears LEVEL headless; the same seed plays the same run twice, bit
# for bit; and its recording, played back as a scenario, ends in the same
# state hash (the recording's last step expects it).
# usage: demo-replay.sh THICKET_SIM LEVEL ASSETS SEED
set -u
sim=$1 level=$2 assets=$3 seed=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$sim" --demo "$level" --seed "$seed" --assets "$assets" --record "$work/run.json" > "$work/first.txt"
code=$?
cat "$work/first.txt"
[ $code -eq 0 ] || { echo "the demo did not clear $level (exit $code)"; exit 1; }

"$sim" --demo "$level" --seed "$seed" --assets "$assets" > "$work/second.txt"
first=$(grep '^state hash ' "$work/first.txt")
second=$(grep '^state hash ' "$work/second.txt")
[ -n "$first" ] && [ "$first" = "$second" ] || { echo "two runs with seed $seed differ: '$first' and '$second'"; exit 1; }

# The same executable plays it back: the hash covers every registered class.
"$sim" "$work/run.json" --assets "$assets" || { echo "the recording played back to another state"; exit 1; }
echo "replayed: $first"

#!/usr/bin/env bash
# Plays a scenario twice with `--hash` and fails unless both runs end in the
# same state hash: the game replays exactly under its seed.
# Usage: hash-repeat.sh SIM SCENARIO [RUNNER ARG...]
set -uo pipefail
sim=$1
shift
hash_of() { "$sim" --hash "$@" | grep -E '^state hash: ' ; }
first=$(hash_of "$@") || { echo "hash-repeat: the first run failed" >&2; exit 1; }
second=$(hash_of "$@") || { echo "hash-repeat: the second run failed" >&2; exit 1; }
echo "first:  $first"
echo "second: $second"
[[ -n $first && $first == "$second" ]] || { echo "hash-repeat: the runs differ" >&2; exit 1; }

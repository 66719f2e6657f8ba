#!/usr/bin/env bash
# Runs the scene checker on one scene of tests/check/ and compares what it
# reports with the scene's .expect file (empty for a clean scene): exit 0 and
# no output for a clean scene, exit 1 and exactly the expected lines otherwise.
set -euo pipefail
checker=$1 scene=$2 assets=$3
cd "$(dirname "$scene")"
name=$(basename "$scene")
expect=${name%.broken.json}.expect
set +e
actual=$("$checker" --check "$name" --assets "$assets")
code=$?
set -e
if [[ $name == *.broken.json ]]; then
  wanted=$(cat "$expect"); wanted_code=1
else
  wanted=""; wanted_code=0
fi
if [[ $code != "$wanted_code" || "$actual" != "$wanted" ]]; then
  echo "check-scene: $name: exit $code (wanted $wanted_code)"
  echo "--- reported"; echo "$actual"; echo "--- wanted"; echo "$wanted"
  exit 1
fi

#!/usr/bin/env bash
# Runs a command that must be refused: it exits with CODE, prints nothing on
# stdout and exactly one stderr line matching the extended regular expression
# in PATTERN_FILE (its first line).
# Usage: expect-exit.sh CODE PATTERN_FILE COMMAND [ARG...]
set -uo pipefail

if (( $# < 3 )); then
  echo "usage: expect-exit.sh CODE PATTERN_FILE COMMAND [ARG...]" >&2
  exit 2
fi
expected_code=$1 pattern_file=$2
shift 2

fail() {
  echo "expect-exit: $*" >&2
  exit 1
}

[[ -r $pattern_file ]] || fail "no expectation file $pattern_file (one line: a regular expression for the error line)"
pattern=""
IFS= read -r pattern < "$pattern_file" || true
pattern=${pattern%$'\r'}
[[ -n $pattern ]] || fail "$pattern_file: first line is empty; expected a regular expression"
# grep exits 2 on a malformed expression, whatever the input.
grep -E -q -e "$pattern" <<< "" 2>/dev/null
(( $? != 2 )) || fail "$pattern_file: not a valid extended regular expression: $pattern"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$@" > "$scratch/out" 2> "$scratch/err" < /dev/null
code=$?

show_output() {
  echo "--- stdout:" >&2; cat "$scratch/out" >&2
  echo "--- stderr:" >&2; cat "$scratch/err" >&2
}

stderr_lines=$(awk 'END { print NR }' "$scratch/err")
error_line=$(head -n 1 "$scratch/err")

if (( code != expected_code )); then
  show_output; fail "exit code $code, expected $expected_code"
fi
if [[ -s $scratch/out ]]; then
  show_output; fail "stdout is not empty"
fi
if (( stderr_lines != 1 )); then
  show_output; fail "$stderr_lines lines on stderr, expected exactly 1"
fi
if ! grep -E -q -e "$pattern" <<< "$error_line"; then
  show_output; fail "stderr line does not match /$pattern/ (from $pattern_file)"
fi
echo "refused as expected: $error_line"

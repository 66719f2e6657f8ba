#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test twice: an optimised
# build, then a Debug build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

scripts/setup.sh

jobs=$(nproc)
# Tests open sound devices and windows; these drivers need neither hardware nor a display.
export ALSOFT_DRIVERS=null
export SDL_VIDEODRIVER=offscreen

configure_build_test() {
  local preset=$1
  echo "== $preset"
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
}

# LeakSanitizer cannot run under some ptrace-restricted sandboxes. Build a
# program that leaks on purpose and only turn leak checks off when the
# sanitizer itself says it cannot work here.
leak_checks_supported() {
  local probe_dir report
  probe_dir=$(mktemp -d)
  printf '%s\n' '#include <cstdlib>' \
    'int main() { void* volatile lost = std::malloc(64); lost = nullptr; return lost != nullptr; }' \
    > "$probe_dir/leak.cpp"
  g++ -fsanitize=address -g "$probe_dir/leak.cpp" -o "$probe_dir/leak"
  report=$(ASAN_OPTIONS=detect_leaks=1 "$probe_dir/leak" 2>&1 || true)
  rm -rf "$probe_dir"
  ! grep -q -E 'LeakSanitizer has encountered a fatal error|LeakSanitizer does not work under ptrace' <<< "$report"
}

configure_build_test ci-release

detect_leaks=1
if ! leak_checks_supported; then
  echo "test.sh: LeakSanitizer cannot run on this machine; leak checks are off" >&2
  detect_leaks=0
fi
export ASAN_OPTIONS="detect_leaks=$detect_leaks:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
configure_build_test ci-asan

# Every reader under libFuzzer for a short while (clang, its own build of the
# engine and game without the tests). THICKET_CI_FUZZ_SECONDS=0 skips it.
fuzz_seconds=${THICKET_CI_FUZZ_SECONDS:-10}
if (( fuzz_seconds > 0 )); then
  echo "== fuzz ($fuzz_seconds s a target)"
  FUZZ_BUILD_JOBS=$jobs scripts/fuzz.sh "$fuzz_seconds"
fi

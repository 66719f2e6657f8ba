#!/usr/bin/env bash
# Sets up the machine, builds the game and starts it; arguments go to the game.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

scripts/setup.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)" --target thicket
exec build/release/app/thicket "$@"

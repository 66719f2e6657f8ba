#!/usr/bin/env bash
# Regenerates assets/models, assets/textures and assets/sounds from tools/assets.
set -euo pipefail
cd "$(dirname "$0")/.."
python3 tools/assets/make_assets.py assets
python3 tools/assets/make_scenes.py assets

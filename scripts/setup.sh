#!/usr/bin/env bash
# Installs the Debian packages that Thicket builds, tests and runs with.
# Quick and quiet when they are all there, so the other scripts call it every time.
set -euo pipefail

readonly PACKAGES=(
  g++ cmake ninja-build pkg-config
  clang-14 libclang-rt-14-dev
  libgtest-dev libbenchmark-dev
  libbullet-dev librecast-dev nlohmann-json3-dev libglm-dev
  libsdl2-dev libglew-dev libimgui-dev libstb-dev libopenal-dev
  libgl1-mesa-dri fonts-dejavu-core
  libtinygltf-dev libsndfile1-dev
  xvfb xauth imagemagick xdotool
)

# Prints the packages from PACKAGES that dpkg does not report as installed.
missing_packages() {
  local -A installed=()
  local name status
  while read -r name status; do
    [[ $status == installed ]] && installed[${name%%:*}]=1
  done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
  for name in "${PACKAGES[@]}"; do
    [[ -n ${installed[$name]:-} ]] || echo "$name"
  done
}

if ! command -v dpkg-query >/dev/null; then
  echo "setup.sh: dpkg-query not found; Thicket's setup expects Debian 12 (install: ${PACKAGES[*]})" >&2
  exit 1
fi

mapfile -t missing < <(missing_packages)
if (( ${#missing[@]} == 0 )); then
  echo "setup.sh: all ${#PACKAGES[@]} Debian packages are installed"
  exit 0
fi

install_line="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if (( EUID == 0 )); then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "setup.sh: missing Debian packages: ${missing[*]}. As root, run: $install_line" >&2
  exit 1
fi

echo "setup.sh: installing ${missing[*]}"
"${as_root[@]}" apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"

mapfile -t still_missing < <(missing_packages)
if (( ${#still_missing[@]} > 0 )); then
  echo "setup.sh: still missing after apt-get install: ${still_missing[*]}" >&2
  exit 1
fi

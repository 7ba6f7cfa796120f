#!/usr/bin/env bash
# Installs the Debian packages the build needs, and only when one is missing. Extra package names
# given as arguments are installed too (the fuzzing and lint targets need clang's tools).
set -euo pipefail

packages=(
  cmake make g++ pkg-config python3
  libsdl2-dev libepoxy-dev libglm-dev libbullet-dev libopenal-dev libsndfile1-dev
  libfreetype-dev nlohmann-json3-dev libcli11-dev libspdlog-dev libfmt-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev libegl-dev libegl1-mesa-dev libgl1-mesa-dri
  mesa-utils xvfb xauth fonts-comfortaa fonts-dejavu-core desktop-file-utils appstream
  dpkg-dev lintian
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

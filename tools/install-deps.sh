#!/usr/bin/env bash
# Installs the Debian packages for one kind of work, asking apt only for what is missing, so it is
# safe to run again. Works as root or through sudo, on a bare Debian 12 as well.
#
#   tools/install-deps.sh play   what building and running the game needs
#   tools/install-deps.sh test   that, and what the test suite needs
#   tools/install-deps.sh ci     that, and the tools CI adds (clang for the sanitizers and the
#                                fuzzers, clang-format, git)
set -euo pipefail

kind="${1:-ci}"

play=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev zlib1g-dev libopenal-dev libbox2d-dev
  libfribidi-dev
  libglm-dev nlohmann-json3-dev libcli11-dev
  fonts-noto-core fonts-noto-cjk
)
test=(
  "${play[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev
  desktop-file-utils appstream groff-base
)
ci=(
  "${test[@]}"
  git clang libclang-rt-14-dev clang-format
  xvfb xauth
)

case "$kind" in
  play) packages=("${play[@]}") ;;
  test) packages=("${test[@]}") ;;
  ci) packages=("${ci[@]}") ;;
  *)
    echo "usage: tools/install-deps.sh play|test|ci" >&2
    exit 2
    ;;
esac

# Elsewhere than Debian the names differ, so say what is needed and carry on if the build tools
# are there; the build then names any library still missing.
if [ ! -e /etc/debian_version ] || ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
  by_hand="a C++20 compiler, CMake 3.25+, Ninja, pkg-config, SDL2 with SDL2_ttf, zlib, OpenAL, Box2D 2.4, glm, nlohmann-json, CLI11 and the Noto fonts"
  [ "$kind" = play ] || by_hand+=", GoogleTest with GoogleMock, Google Benchmark, desktop-file-utils, AppStream and groff"
  echo "kelvane: not a Debian system with apt; install by hand: $by_hand" >&2
  for tool in cmake ninja c++; do
    command -v "$tool" >/dev/null || exit 1
  done
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "kelvane: missing packages and no root or sudo; as root run: apt-get install ${missing[*]}" >&2
  exit 1
fi

echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt_install() {
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
# A freshly made system has no package lists at all; an old list may not know a package yet.
# Either way, refresh once and install.
if ! compgen -G "/var/lib/apt/lists/*_Packages*" >/dev/null; then
  "${sudo[@]}" apt-get update -qq
  apt_install
elif ! apt_install; then
  "${sudo[@]}" apt-get update -qq
  apt_install
fi

#!/usr/bin/env bash
# Installs the Debian packages Quorvana needs (only when one is missing) and
# builds it in Release into build/. Sourced by run.sh and test.sh.
set -euo pipefail

QUORVANA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QUORVANA_BUILD="${QUORVANA_BUILD:-$QUORVANA_ROOT/build}"

# Where ccache is installed it keys its results by paths relative to the
# checkout, so clones in other folders (CI's, a worktree) share them.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$QUORVANA_ROOT}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

QUORVANA_PACKAGES=(
  g++ cmake ninja-build pkg-config clang-format clang-tidy
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-webengine-dev libqt6webenginecore6-bin
  libgl-dev libopengl-dev libglx-dev
  libcpp-httplib-dev libjpeg62-turbo-dev libuchardet-dev libxlsxwriter-dev
  libsqlite3-dev libphonenumber-dev libicu-dev sqlite3 hyperfine ccache
  libre2-dev nlohmann-json3-dev
  fonts-wqy-microhei qt6-translations-l10n xvfb xauth
  desktop-file-utils dpkg-dev file unzip
)

quorvana_install_packages() {
  local missing=()
  for p in "${QUORVANA_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

quorvana_build() {
  cmake -S "$QUORVANA_ROOT" -B "$QUORVANA_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release
  cmake --build "$QUORVANA_BUILD" --parallel "$(nproc)"
}

# The browser engine refuses to start its sandbox as root; only then turn it off.
quorvana_browser_env() {
  if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
}

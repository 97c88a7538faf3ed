#!/usr/bin/env bash
# Installs what the build needs on Debian 12 (only what is missing) and configures/builds
# into build/. Sourced by run.sh and test.sh.
set -euo pipefail

TALVO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TALVO_BUILD="${TALVO_BUILD:-$TALVO_ROOT/build}"
# run.sh and test.sh build build/ the same way, so that either one after the other only builds
# what changed.
TALVO_BUILD_TYPE=RelWithDebInfo
TALVO_PACKAGES=(g++ cmake ninja-build ccache pkg-config libgtest-dev libgmock-dev libbenchmark-dev
                qt6-base-dev libgl-dev xvfb xauth clang libclang-rt-14-dev libcli11-dev nlohmann-json3-dev
                libpng-dev poppler-utils fonts-dejavu-core libassimp-dev
                desktop-file-utils appstream man-db dpkg-dev file)

talvo_install_missing() {
    local missing=()
    for p in "${TALVO_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# ccache keys the compilations by paths relative to the checkout, so that another clone of the
# same sources (a CI run, a second work tree) finds what an earlier build compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$TALVO_ROOT}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

# TALVO_JOBS caps the parallel jobs of builds and tests (default: every core).
talvo_jobs() { echo "${TALVO_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

# talvo_build DIR [cmake options...]
talvo_build() {
    local dir="$1"; shift
    cmake -S "$TALVO_ROOT" -B "$dir" -G Ninja -DTALVO_WERROR=ON "$@" >/dev/null
    cmake --build "$dir" -j "$(talvo_jobs)"
}

# talvo_package DIR: the Debian package of the build in DIR; prints the path of the .deb.
talvo_package() {
    (cd "$1" && cpack -G DEB >cpack.log 2>&1) || { cat "$1/cpack.log" >&2; return 1; }
    ls "$1"/talvo_*.deb
}

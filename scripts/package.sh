#!/usr/bin/env bash
# Installs what is missing, builds build/ as run.sh and test.sh do, and makes the Debian package
# of what `cmake --install` puts in place (its dependencies computed by dpkg-shlibdeps). Prints
# the path of the .deb.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
talvo_install_missing
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
talvo_build "$TALVO_BUILD" -DCMAKE_BUILD_TYPE="$TALVO_BUILD_TYPE" >/dev/null
talvo_package "$TALVO_BUILD"

#!/usr/bin/env bash
# Installs what is missing, builds, and shows the bundled sample model.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
talvo_install_missing
talvo_build "$TALVO_BUILD" -DCMAKE_BUILD_TYPE=Release
if [ -x "$TALVO_BUILD/src/gui/talvo" ]; then
    exec "$TALVO_BUILD/src/gui/talvo" "$TALVO_ROOT/samples/house.ldr"
fi
exec "$TALVO_BUILD/talvo-cli" info "$TALVO_ROOT/samples/house.ldr"

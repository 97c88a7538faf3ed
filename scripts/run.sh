#!/usr/bin/env bash
# Installs what is missing, builds, and opens the bundled sample model: on the LDraw library
# that LDRAWDIR names, else on the starter library the build generates.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
talvo_install_missing
talvo_build "$TALVO_BUILD" -DCMAKE_BUILD_TYPE="$TALVO_BUILD_TYPE"
library="${LDRAWDIR:-}"
if [ -z "$library" ] || [ ! -d "$library" ]; then
    library="$TALVO_BUILD/starter-library"
fi
sample="$TALVO_ROOT/samples/gatehouse.ldr"
if [ -x "$TALVO_BUILD/src/gui/talvo" ]; then
    LDRAWDIR="$library" exec "$TALVO_BUILD/src/gui/talvo" "$sample"
fi
exec "$TALVO_BUILD/talvo-cli" info --library "$library" "$sample"

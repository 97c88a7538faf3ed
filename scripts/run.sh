#!/usr/bin/env bash
# Installs what is missing, builds, and opens the bundled sample model: on the LDraw library
# that LDRAWDIR names, else on the starter library the build generates (without a display,
# talvo-cli info of it instead).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
talvo_install_missing
talvo_build "$TALVO_BUILD" -DCMAKE_BUILD_TYPE="$TALVO_BUILD_TYPE"
library="${LDRAWDIR:-}"
if [ -z "$library" ] || [ ! -d "$library" ]; then
    library="$TALVO_BUILD/starter-library"
fi
exec bash "$TALVO_ROOT/scripts/open_sample.sh" "$TALVO_BUILD" "$library" "$TALVO_ROOT/samples/gatehouse.ldr"

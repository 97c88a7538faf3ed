#!/usr/bin/env bash
# Opens a model in the editor when there is a display to show it on; else says so and prints
# what talvo-cli info says of it. Used by run.sh after the build:
#   open_sample.sh BUILD_DIR LIBRARY MODEL
set -euo pipefail
build="$1" library="$2" model="$3"

# Whether Qt has something to show the window on: an X or Wayland display, or a platform
# chosen by hand (QT_QPA_PLATFORM, such as offscreen).
has_display() {
    [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]
}

if [ -x "$build/src/gui/talvo" ] && has_display; then
    LDRAWDIR="$library" exec "$build/src/gui/talvo" "$model"
fi
if [ -x "$build/src/gui/talvo" ]; then
    echo "talvo: the editor needs a display (neither DISPLAY nor WAYLAND_DISPLAY is set);" \
         "this is what talvo-cli info says of $(basename "$model"):" >&2
fi
exec "$build/talvo-cli" info --library "$library" "$model"

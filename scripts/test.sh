#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test: the normal
# build (with its install into a temporary prefix and its Debian package), a build under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
talvo_install_missing
export QT_QPA_PLATFORM=offscreen
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"

echo "== core layers"
bash "$TALVO_ROOT/scripts/check_layers.sh"
echo "== build"
talvo_build "$TALVO_BUILD" -DCMAKE_BUILD_TYPE="$TALVO_BUILD_TYPE"
echo "== tests"
ctest --test-dir "$TALVO_BUILD" -j "$(talvo_jobs)" --output-on-failure
echo "== installed tree and package"
bash "$TALVO_ROOT/scripts/check_install.sh" "$TALVO_BUILD"

echo "== sanitizer build"
talvo_build "$TALVO_BUILD-asan" -DCMAKE_BUILD_TYPE=Debug -DTALVO_SANITIZE=ON -DTALVO_BUILD_GUI=OFF \
    -DTALVO_BUILD_BENCH=OFF
echo "== sanitizer tests"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$TALVO_BUILD-asan" -j "$(talvo_jobs)" --output-on-failure

echo "== fuzz targets"
talvo_build "$TALVO_BUILD-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DTALVO_BUILD_FUZZ=ON -DTALVO_BUILD_GUI=OFF -DTALVO_BUILD_TESTS=OFF -DTALVO_BUILD_BENCH=OFF
fuzz_out="$(mktemp -d)"
for f in "$TALVO_BUILD-fuzz"/fuzz/*_fuzz; do
    [ -x "$f" ] || continue
    name="$(basename "$f")"
    corpus=("$fuzz_out/$name")
    mkdir -p "$fuzz_out/$name"
    [ -d "$TALVO_ROOT/fuzz/corpus/$name" ] && corpus+=("$TALVO_ROOT/fuzz/corpus/$name")
    if ! "$f" -max_total_time=10 -max_len=4096 -artifact_prefix="$fuzz_out/" "${corpus[@]}" \
            >"$fuzz_out/$name.log" 2>&1; then
        tail -n 40 "$fuzz_out/$name.log"
        echo "fuzz target $name failed"
        exit 1
    fi
    echo "fuzz target $name: ok"
done
rm -rf "$fuzz_out"

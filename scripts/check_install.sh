#!/usr/bin/env bash
# Checks what the build in DIR installs and packages, without building anything again:
# `cmake --install` into a temporary prefix, then the installed programs, man pages, desktop
# entry and AppStream file, the editor's help pages from that prefix, and the Debian package's
# fields, computed dependencies and contents.
#
#   bash scripts/check_install.sh DIR
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
build="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
export QT_QPA_PLATFORM=offscreen HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
export LDRAWDIR="$build/starter-library"
mkdir -p "$HOME"

fail() { echo "check_install: $*" >&2; exit 1; }

# The files every install has, relative to the prefix.
installed_files() {
    echo bin/talvo bin/talvo-cli share/talvo/help/Talvo.htm share/talvo/help/Main.htm
    echo share/applications/talvo.desktop share/mime/packages/talvo.xml
    echo share/metainfo/com.kestrand.talvo.metainfo.xml share/man/man1/talvo.1.gz share/man/man1/talvo-cli.1.gz
    for size in 16 22 24 32 48 64 128 256; do echo "share/icons/hicolor/${size}x${size}/apps/talvo.png"; done
}

check_tree() {
    for f in $(installed_files); do [ -f "$prefix/$f" ] || fail "not installed: $f"; done
    "$prefix/bin/talvo-cli" --version | grep -q '^talvo-cli ' || fail "talvo-cli --version"
    "$prefix/bin/talvo" --version | grep -q '^TALVO ' || fail "talvo --version"
    "$prefix/bin/talvo-cli" info "$TALVO_ROOT/samples/gatehouse.ldr" >/dev/null || fail "talvo-cli info"
}

# Each man page renders without a warning of the formatter.
check_man_pages() {
    for page in talvo talvo-cli; do
        MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1.gz" >"$work/$page.txt" 2>"$work/$page.err" \
            || fail "man -l $page.1"
        [ ! -s "$work/$page.err" ] || { cat "$work/$page.err"; fail "man -l $page.1 warns"; }
        grep -q "^NAME" "$work/$page.txt" || fail "$page.1 has no NAME"
    done
}

check_desktop_files() {
    desktop-file-validate "$prefix/share/applications/talvo.desktop" || fail "desktop-file-validate"
    appstreamcli validate --no-net "$prefix/share/metainfo/com.kestrand.talvo.metainfo.xml" >"$work/as.log" 2>&1 \
        || { cat "$work/as.log"; fail "appstreamcli validate"; }
}

# help_picture PROGRAM OUT: the help window of PROGRAM, drawn off screen.
help_picture() { "$1" --screenshot "$2" --window help 2>/dev/null || fail "$1 --screenshot --window help"; }

# The installed editor shows the help pages of its prefix: its picture is the one of the build's
# editor (which reads the source tree), and a copy of the program without the prefix's pages
# shows something else.
check_help_pages() {
    help_picture "$prefix/bin/talvo" "$work/installed.png"
    help_picture "$build/src/gui/talvo" "$work/build.png"
    cmp -s "$work/installed.png" "$work/build.png" || fail "the installed editor does not show its help pages"
    mkdir -p "$work/bare/bin"
    cp "$prefix/bin/talvo" "$work/bare/bin/"
    help_picture "$work/bare/bin/talvo" "$work/bare.png"
    ! cmp -s "$work/bare.png" "$work/build.png" || fail "an editor without help pages shows them"
}

# The package: its fields, the dependencies dpkg-shlibdeps computed, and files only below /usr.
check_package() {
    local deb
    deb="$(talvo_package "$build")"
    dpkg-deb --info "$deb" >"$work/info.txt"
    grep -q "^ Package: talvo$" "$work/info.txt" || fail "package name"
    for lib in libc6 libstdc++6 libpng16-16 libqt6widgets6 libqt6printsupport6; do
        grep "^ Depends:" "$work/info.txt" | grep -q "$lib" || { cat "$work/info.txt"; fail "no dependency on $lib"; }
    done
    dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents.txt"
    for f in $(installed_files); do grep -qx "/usr/$f" "$work/contents.txt" || fail "not packaged: /usr/$f"; done
    if grep -v -e '^/$' -e '^/usr/' "$work/contents.txt"; then fail "packaged outside /usr"; fi
    echo "package $(basename "$deb"): ok"
}

cmake --install "$build" --prefix "$prefix" >/dev/null
check_tree
check_man_pages
check_desktop_files
check_help_pages
check_package
echo "installed tree: ok"

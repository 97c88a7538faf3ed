#!/usr/bin/env bash
# Fails when a folder of src/core includes a header of a folder above it in the core's stack
# (README, "Architecture"), printing each such include as FILE:LINE: include "HEADER".
set -euo pipefail
core="$(cd "$(dirname "${BASH_SOURCE[0]}")/../src/core" && pwd)"
# Lowest first; a folder may include its own headers and those of the folders before it.
layers=(common library color geometry ldraw render app edit views output generators)

rank() {
    local i
    for i in "${!layers[@]}"; do [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }; done
    echo -1
}

status=0
for dir in "$core"/*/; do
    folder="$(basename "$dir")"
    own="$(rank "$folder")"
    if [ "$own" -lt 0 ]; then
        echo "src/core/$folder is not in the layer list of scripts/check_layers.sh"
        status=1
        continue
    fi
    while IFS=: read -r file line text; do
        header="$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$text")"
        target="${header%%/*}"
        [ "$target" = "$header" ] && continue
        other="$(rank "$target")"
        if [ "$other" -gt "$own" ]; then
            echo "src/core/$folder/$(basename "$file"):$line: include \"$header\" ($folder is below $target)"
            status=1
        fi
    done < <(grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$dir"*.h "$dir"*.cpp 2>/dev/null || true)
done
[ "$status" -eq 0 ] && echo "core layers: every include points down"
exit "$status"

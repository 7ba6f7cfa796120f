#!/usr/bin/env bash
# Keeps game/ layered: a file in one of its folders includes game headers only from its own folder
# and from the folders below it. The files directly in game/ (the composition root) may include
# any folder; no folder may include them.
#
# Usage: check_game_layers.sh GAME_DIR LAYER...
#   LAYER...  the folders of GAME_DIR, lowest first (game/CMakeLists.txt keeps the list).
# Prints one line for each include that breaks the order and exits 1 when there is any.
set -euo pipefail

if (($# < 2)); then
  echo "usage: $0 GAME_DIR LAYER..." >&2
  exit 2
fi
game_dir=${1%/}
shift
layers=("$@")

# The place of a folder in the order, or -1 when it is not listed.
rank() {
  local i
  for i in "${!layers[@]}"; do
    if [[ ${layers[$i]} == "$1" ]]; then
      echo "$i"
      return
    fi
  done
  echo -1
}

order="${layers[*]}"
breaks=0
while IFS= read -r -d '' file; do
  relative=${file#"$game_dir"/}
  [[ $relative == */* ]] || continue
  folder=${relative%%/*}
  own=$(rank "$folder")
  if ((own < 0)); then
    echo "game/$relative: folder '$folder' has no place in the layers (lowest first: $order)"
    breaks=$((breaks + 1))
    continue
  fi
  while IFS=: read -r line target; do
    if [[ $target != */* ]]; then
      echo "game/$relative:$line: includes game/$target, which only the composition root may"
      breaks=$((breaks + 1))
      continue
    fi
    included=${target%%/*}
    theirs=$(rank "$included")
    if ((theirs < 0)); then
      echo "game/$relative:$line: includes game/$target from '$included', a folder with no place" \
        "in the layers (lowest first: $order)"
      breaks=$((breaks + 1))
    elif ((theirs > own)); then
      echo "game/$relative:$line: includes game/$target, but $included is above $folder" \
        "(layers, lowest first: $order)"
      breaks=$((breaks + 1))
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"game/' "$file" |
    sed 's|^\([0-9]*\):.*"game/\([^"]*\)".*|\1:\2|')
done < <(find "$game_dir" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

if ((breaks > 0)); then
  echo "$breaks place(s) break the layers of game/"
  exit 1
fi

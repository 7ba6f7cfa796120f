#!/usr/bin/env bash
# Records tests/data/replays/levelN.rec again from docs/scripts/careful_levelN.json, one per
# shipped level. Run it (make replays) after a change of play that is meant: the replay tests then
# reproduce the new runs. Usage: scripts/make_replays.sh [BUILD_DIR] (default build-dev).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-dev}
game=$build/app/slimeline
[[ -x $game ]] || { echo "make_replays: $game not built" >&2; exit 1; }
out=$root/tests/data/replays
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unset DISPLAY WAYLAND_DISPLAY
export ALSOFT_DRIVERS=null
for script in "$root"/docs/scripts/careful_level*.json; do
  name=$(basename "$script" .json)
  number=${name#careful_level}
  level=$((number - 1))
  line=$("$game" --headless --autoplay --level "$level" --input-script "$script" \
    --record "$out/level$number.rec" --data-dir "$scratch/$number" 2>"$scratch/err" |
    grep 'result=') || { cat "$scratch/err" >&2; exit 1; }
  echo "level$number.rec: $line"
done

#!/usr/bin/env bash
# The game's command line from the outside: exit codes, broken content, a corrupt save.
set -u
game=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME=$scratch/data
unset DISPLAY WAYLAND_DISPLAY
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$game" --headless --seconds 1 >"$scratch/out" 2>&1 || fail "a headless run exits $?: $(tail -n 3 "$scratch/out")"

"$game" --no-such-flag >"$scratch/out" 2>&1
code=$?
[[ $code == 2 ]] || fail "an unknown flag exits $code, not 2"
"$game" --seconds -3 >"$scratch/out" 2>&1
code=$?
[[ $code == 2 ]] || fail "a negative --seconds exits $code, not 2"

mkdir -p "$scratch/broken"
printf '{"format": "slimeline-scene", "version": 1,\n "objects": [{"name": 3}]}\n' >"$scratch/broken/scene.json"
"$game" --headless --seconds 1 --content "$scratch/broken" >"$scratch/out" 2>&1
code=$?
[[ $code == 1 ]] || fail "broken content exits $code, not 1"
grep -q "scene.json:2: /objects/0/name: expected a string" "$scratch/out" \
  || fail "broken content is not reported with its place: $(cat "$scratch/out")"

"$game" --headless --seconds 1 --content "$scratch/missing" >"$scratch/out" 2>&1
code=$?
[[ $code == 1 ]] || fail "a missing content folder exits $code, not 1"

mkdir -p "$XDG_DATA_HOME/slimeline"
printf 'garbage{' >"$XDG_DATA_HOME/slimeline/prefs.json"
"$game" --headless --seconds 1 >"$scratch/out" 2>&1 || fail "a corrupt save stops the game"
grep -rqs 'garbage{' "$XDG_DATA_HOME/slimeline" || fail "the corrupt save was not kept aside"
grep -q "prefs.json" "$scratch/out" || fail "the corrupt save is not reported"

exit $((failures > 0))

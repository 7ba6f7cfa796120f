#!/usr/bin/env bash
# The layer check on a small made-up game/ tree: it passes includes that go down or stay in a
# folder, and names each one that goes up, leaves the layers or reaches the composition root.
set -u
check=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

game=$scratch/game
mkdir -p "$game/low" "$game/high"
printf '#include "game/low/a.h"\n' >"$game/low/b.h"
printf '#include "game/low/a.h"\n#include "game/high/c.h"\n' >"$game/high/d.cpp"
printf '#include "game/high/d.h"\n#include "game/low/a.h"\n' >"$game/root.cpp"
bash "$check" "$game" low high >"$scratch/out" 2>&1 || fail "a layered tree fails: $(cat "$scratch/out")"

printf '#include "platform/core/math.h"\n\n  #include "game/high/c.h"\n' >"$game/low/up.cpp"
printf '#include "game/root.h"\n' >"$game/high/root_user.h"
printf '#include "game/other/e.h"\n' >"$game/low/sideways.h"
mkdir -p "$game/unlisted"
printf '\n' >"$game/unlisted/f.h"
bash "$check" "$game" low high >"$scratch/out" 2>&1
code=$?
[[ $code == 1 ]] || fail "a tree with upward includes exits $code, not 1"
grep -q "game/low/up.cpp:3: includes game/high/c.h, but high is above low" "$scratch/out" ||
  fail "the upward include is not named with its line: $(cat "$scratch/out")"
grep -q "game/high/root_user.h:1: includes game/root.h" "$scratch/out" ||
  fail "an include of the composition root is not named: $(cat "$scratch/out")"
grep -q "game/low/sideways.h:1: includes game/other/e.h from 'other'" "$scratch/out" ||
  fail "an include of an unlisted folder is not named: $(cat "$scratch/out")"
grep -q "game/unlisted/f.h: folder 'unlisted' has no place" "$scratch/out" ||
  fail "a file in an unlisted folder is not named: $(cat "$scratch/out")"
grep -q "^4 place(s) break the layers" "$scratch/out" || fail "the count is not 4: $(cat "$scratch/out")"

bash "$check" "$game" >"$scratch/out" 2>&1
code=$?
[[ $code == 2 ]] || fail "no layers exits $code, not 2"

exit $((failures > 0))

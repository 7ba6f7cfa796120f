#!/usr/bin/env bash
# slimeline-tool check from the outside: a good level passes, a level nobody can win and one won
# on the top stage with no input are flagged, with the exit code and the JSON a machine reads.
set -u
tool=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
content=$(dirname "$0")/../../content
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# json FILE EXPRESSION: evaluates a Python expression over the parsed file `d`, exit 1 when false.
json() { python3 -c "import json,sys; d=json.load(open(sys.argv[1])); sys.exit(0 if ($2) else 1)" "$1"; }

# A shipped level: winnable, not trivial, exit 0, every field a designer's script reads.
"$tool" check --seeds 1 --json levels/level2 >"$scratch/good.json" 2>"$scratch/err"
code=$?
[[ $code == 0 ]] || fail "a good level exits $code, not 0: $(cat "$scratch/err")"
json "$scratch/good.json" 'd["passed"] is True and len(d["levels"]) == 1' \
  || fail "the JSON does not pass one level: $(cat "$scratch/good.json")"
json "$scratch/good.json" 'all(k in d["levels"][0] for k in ("level", "winnable", "trivial",
  "best_stage", "median_stage", "low_skill_stage", "no_input_stage", "height_margin", "coins",
  "tightest"))' || fail "the JSON lacks a field: $(cat "$scratch/good.json")"
json "$scratch/good.json" 'd["levels"][0]["winnable"] is True and d["levels"][0]["trivial"] is False
  and d["levels"][0]["best_stage"] == 10 and d["levels"][0]["no_input_stage"] < 10' \
  || fail "the good level is not judged winnable and not trivial: $(cat "$scratch/good.json")"
t=$(python3 -c "import json,sys; t=json.load(open(sys.argv[1]))['levels'][0]['tightest']; print(t['file'], t['line'], t['pointer'])" "$scratch/good.json")
[[ $t =~ (^|/)content/levels/level2.json\ [0-9]+\ /children/[0-9]+/children/[0-9]+$ ]] \
  || fail "the tightest obstacle has no place in the level file: '$t'"

# Unwinnable: three gates squashed to a bar 0.6 m above the road, lower than the shortest body,
# just before the finish: they cut the body to its shortest, and only a flawless run, jumping
# every step, still climbs to the top; a good player does not.
cp -r "$content" "$scratch/low"
gates=''
for z in 104 108 112; do
  gates+=', {"template": "templates/barrier_gate", "name": "Low Gate '$z'", "transform": {"position": [0, 0, '$z'], "scale": [1, 0.2, 1]}}'
done
sed -i 's|\("name": "Arm Left 1", "transform": {"position": \[0, 0, 75\], "rotation": \[0, 0, 0\]}}\)|\1'"$gates"'|' \
  "$scratch/low/levels/level1.json"
grep -q "Low Gate 112" "$scratch/low/levels/level1.json" || fail "the low gates fixture was not made"
"$tool" check --content "$scratch/low" --seeds 1 --json levels/level1 >"$scratch/low.json" 2>"$scratch/err"
code=$?
[[ $code == 1 ]] || fail "a level no bot can win exits $code, not 1"
json "$scratch/low.json" 'd["passed"] is False and d["levels"][0]["winnable"] is False
  and d["levels"][0]["good_skill_top_runs"] * 2 < d["levels"][0]["good_skill_runs"]' \
  || fail "the level with the low gates is judged winnable: $(cat "$scratch/low.json")"
json "$scratch/low.json" 'd["levels"][0]["tightest"]["name"].startswith("Low Gate")' \
  || fail "the tightest obstacle is not a low gate: $(cat "$scratch/low.json")"
"$tool" check --content "$scratch/low" --seeds 1 levels/level1 >"$scratch/low.txt" 2>&1
grep -q "levels/level1: only a flawless run reaches the top stage" "$scratch/low.txt" \
  || fail "the table does not say the level cannot be won: $(cat "$scratch/low.txt")"
grep -qE 'Low Gate [0-9]+ .*level1.json:[0-9]+: /children/[0-9]+/children/[0-9]+' "$scratch/low.txt" \
  || fail "the table does not place the tightest gate: $(cat "$scratch/low.txt")"

# Trivial: every pickup on the centre line, where a body left alone takes them all, so a run
# with no input climbs to the top.
cp -r "$content" "$scratch/easy"
sed -i -E 's|("name": "HP [0-9]+", "transform": \{"position": \[)-?[0-9.]+,|\10,|' \
  "$scratch/easy/levels/level1.json"
"$tool" check --content "$scratch/easy" --seeds 1 --json levels/level1 >"$scratch/easy.json" 2>"$scratch/err"
code=$?
[[ $code == 1 ]] || fail "a level won with no input exits $code, not 1"
json "$scratch/easy.json" 'd["passed"] is False and d["levels"][0]["trivial"] is True
  and d["levels"][0]["no_input_stage"] == 10' \
  || fail "the level won with no input is not judged trivial: $(cat "$scratch/easy.json")"

# Bad arguments are named.
"$tool" check levels/nothing >"$scratch/out" 2>&1
code=$?
[[ $code == 1 ]] || fail "an unknown level exits $code, not 1"
grep -q "levels/nothing: not a level in the scene's level list" "$scratch/out" \
  || fail "an unknown level is not named: $(cat "$scratch/out")"
"$tool" check --seeds 0 >"$scratch/out" 2>&1
code=$?
[[ $code != 0 ]] || fail "--seeds 0 is taken"
grep -q -- "--seeds" "$scratch/out" || fail "--seeds 0 does not name the flag: $(cat "$scratch/out")"

[[ $failures == 0 ]] && echo "level tool check: all good"
exit $((failures > 0))

#!/usr/bin/env bash
# slimeline-tool thumbnail from the outside: pictures that show the level, --all and its sheet,
# and the errors a designer can make.
set -u
tool=$1
here=$(dirname "$0")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
content=$here/../../content
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# GCC 12's LeakSanitizer can read a bogus dynamic-TLS range left by Mesa's renderer threads and
# crash in its exit-time leak check (which of our builds hits it depends only on memory layout).
# Leaks are still checked; only the __tls_get_addr tracking that records those ranges is off.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0"
# colour NAME FILE: how many pixels of FILE are near the named colour
colour() { python3 "$here/png_colours.py" "$2" "$1=$3" | awk -v n="$1" '$1 == n { print $2 }'; }

# The road (its pale surface), the pickups (cyan gems) and the barriers (candy red) all show; the
# moving barriers' paths (ink) show on a level that has them and not on one that has none.
ROAD=#FFF6FA PICKUP=#6FE3FF BARRIER=#E8364F MOTION_PATH=#4B2C8F
"$tool" thumbnail content/levels/level8.json -o "$scratch/level8.png" --size 720x1280 >/dev/null 2>&1 \
  || fail "the thumbnail of level 8 fails"
"$tool" thumbnail levels/level1 -o "$scratch/level1.png" --size 720x1280 >/dev/null 2>&1 \
  || fail "the thumbnail of level 1 (by asset name) fails"
python3 "$here/png_colours.py" "$scratch/level8.png" | grep -qx "720x1280" \
  || fail "the picture is not the size asked for"
for level in level1 level8; do
  for part in ROAD PICKUP BARRIER; do
    n=$(colour "$part" "$scratch/$level.png" "${!part}")
    (( n >= 40 )) || fail "$level: $part shows on $n pixels, expected at least 40"
  done
done
n=$(colour path "$scratch/level8.png" "$MOTION_PATH")
(( n >= 40 )) || fail "level8: the moving barriers' paths show on $n pixels, expected at least 40"
n=$(colour path "$scratch/level1.png" "$MOTION_PATH")
(( n == 0 )) || fail "level1 has no moving barrier, yet $n pixels of path show"

# Framed to fit at any aspect: a wide picture lays the road along its width and shows it about as
# large as a tall picture of as many pixels does.
"$tool" thumbnail levels/level5 -o "$scratch/tall.png" --size 720x1280 >/dev/null 2>&1 || fail "a tall thumbnail fails"
"$tool" thumbnail levels/level5 -o "$scratch/wide.png" --size 1280x720 >/dev/null 2>&1 || fail "a wide thumbnail fails"
tall=$(colour road "$scratch/tall.png" "$ROAD")
wide=$(colour road "$scratch/wide.png" "$ROAD")
(( wide * 10 >= tall * 7 && tall * 10 >= wide * 7 )) \
  || fail "the road covers $wide pixels of a wide picture but $tall of a tall one"

# --all: one picture per listed level and the contact sheet.
"$tool" thumbnail --all -o "$scratch/all" --size 90x160 >"$scratch/out" 2>&1 || fail "--all fails: $(cat "$scratch/out")"
levels=$(ls "$content/levels"/*.json | wc -l)
pictures=$(ls "$scratch/all"/level*.png 2>/dev/null | grep -vc '/levels.png$')
[[ $pictures == "$levels" ]] || fail "--all wrote $pictures level pictures for $levels levels"
[[ -s $scratch/all/levels.png ]] || fail "--all wrote no contact sheet"
n=$(colour road "$scratch/all/levels.png" "$ROAD")
(( n >= 8 * 40 )) || fail "the contact sheet shows the roads on $n pixels only"

# Errors: name, expected exit code, what the output says, then the arguments.
cp -r "$content" "$scratch/content"
cp -r "$content" "$scratch/unlisted"
sed -i 's/"type": "RoadSingleton"/"type": "RoadSingletn"/' "$scratch/content/levels/level2.json"
printf '{"format": "slimeline-template", "version": 1, "name": "No road"}\n' \
  >"$scratch/unlisted/levels/no_road.json"
echo '{}' >"$scratch/outside.json"
while IFS='|' read -r name code pattern args; do
  [[ -z $name ]] && continue
  # shellcheck disable=SC2086
  "$tool" thumbnail $args >"$scratch/out" 2>&1
  got=$?
  [[ $got == "$code" ]] || fail "$name: exits $got, expected $code: $(cat "$scratch/out")"
  grep -qE -- "$pattern" "$scratch/out" || fail "$name: the output lacks /$pattern/: $(cat "$scratch/out")"
done <<CASES
missing level file|1|levels/nowhere|levels/nowhere -o $scratch/x.png
file outside the content folder|1|outside.json: not a file inside the content folder|$scratch/outside.json -o $scratch/x.png
broken level|1|level2.json:[0-9]+: /children/[0-9]+/components/1/type: .*RoadSingletn|--content $scratch/content $scratch/content/levels/level2.json -o $scratch/x.png
unlisted level without a road|1|no Path|--content $scratch/unlisted levels/no_road -o $scratch/x.png
size without x|2|expected WIDTHxHEIGHT|levels/level1 -o $scratch/x.png --size 540
size of zero|2|expected WIDTHxHEIGHT|levels/level1 -o $scratch/x.png --size 0x960
size too large|2|expected WIDTHxHEIGHT|levels/level1 -o $scratch/x.png --size 540x99999
no output|2|output|levels/level1
neither a level nor all|2|name a LEVEL, or --all|-o $scratch/x.png
both a level and all|2|name no LEVEL|levels/level1 --all -o $scratch/x.png
unwritable output|1|x.png|levels/level1 -o $scratch/no/such/folder/x.png
CASES
[[ ! -e $scratch/x.png ]] || fail "a failed thumbnail left a picture behind"

exit $(( failures > 0 ))

#!/usr/bin/env bash
# slimeline-tool validate from the outside: the shipped content, every error of broken files, flags.
set -u
tool=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
content=$(dirname "$0")/../../content
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$tool" validate >"$scratch/out" 2>&1 || fail "the shipped content is not valid: $(cat "$scratch/out")"
grep -q "all valid" "$scratch/out" || fail "a valid run does not say so: $(cat "$scratch/out")"

cp -r "$content" "$scratch/content"
sed -i 's/"playerSpeed": 9,/"playerSpeed": "fast",/' "$scratch/content/data/GameDataMain.json"
sed -i 's/"type": "RoadSingleton"/"type": "RoadSingletn"/' "$scratch/content/levels/level2.json"
sed -i 's/"fontSize": 160,/"fontSize": true,/' "$scratch/content/templates/screens/start.json"
"$tool" validate --content "$scratch/content" >"$scratch/out" 2>&1
code=$?
[[ $code == 1 ]] || fail "broken content exits $code, not 1"
grep -qE 'GameDataMain.json:[0-9]+: /fields/playerSpeed: expected a number' "$scratch/out" \
  || fail "the tuning error is missing: $(cat "$scratch/out")"
grep -qE 'level2.json:[0-9]+: /children/[0-9]+/components/1/type: .*RoadSingletn' "$scratch/out" \
  || fail "the level error is missing: $(cat "$scratch/out")"
grep -qE 'start.json:[0-9]+: .*/fontSize: expected a number' "$scratch/out" \
  || fail "the screen error is missing: $(cat "$scratch/out")"

# Only the files named: the level's error, not the tuning's.
"$tool" validate --content "$scratch/content" "$scratch/content/levels/level2.json" >"$scratch/out" 2>&1
code=$?
[[ $code == 1 ]] || fail "a broken named file exits $code, not 1"
grep -q 'RoadSingletn' "$scratch/out" || fail "the named file's error is missing"
"$tool" validate --content "$scratch/content" levels/level1 >"$scratch/out" 2>&1
grep -q 'level1' "$scratch/out" && grep -q 'RoadSingletn' "$scratch/out" \
  && fail "an unnamed file was reported"
"$tool" validate --content "$scratch/content" /etc/hostname >"$scratch/out" 2>&1
code=$?
[[ $code == 1 ]] || fail "a file outside the content folder exits $code, not 1"

# A component reference of the wrong type, written as a plain path, is found without building.
rm -rf "$scratch/refs" && cp -r "$content" "$scratch/refs"
sed -i 's|"_partsOnStick": "Stick Splash"|"_partsOnStick": "Body/HeadAnchor"|' "$scratch/refs/templates/runner.json"
"$tool" validate --content "$scratch/refs" >"$scratch/out" 2>&1
code=$?
[[ $code == 1 ]] || fail "a component reference of the wrong type exits $code, not 1"
grep -q 'runner.json:[0-9]*: /children/0/components/2/_partsOnStick: object "Body/HeadAnchor" has no ParticleSystem component' "$scratch/out" \
  || fail "a component reference of the wrong type is not reported: $(cat "$scratch/out")"

# What the game needs to start is checked too, by the game's own start-up check.
rm -rf "$scratch/start" && cp -r "$content" "$scratch/start"
sed -i 's|"_dataHolders": \[[^]]*\]|"_dataHolders": []|' "$scratch/start/scene.json"
"$tool" validate --content "$scratch/start" >"$scratch/out" 2>&1
code=$?
[[ $code == 1 ]] || fail "a scene without tuning exits $code, not 1"
grep -q 'scene.json:[0-9]*: expected a ScriptableInitializer whose _dataHolders publish a GameDataMain' "$scratch/out" \
  || fail "a scene without tuning is not reported: $(cat "$scratch/out")"
# What the start-up logs on its way (the runner finds no tuning) is part of the report.
grep -q 'scene.json:1: while starting the scene: .*no GameDataMain is published' "$scratch/out" \
  || fail "an error logged while starting is not reported: $(cat "$scratch/out")"

# A sound pack the game plays by name is missing (a letter case changed): the game plays on
# silent, the tool says which pack.
rm -rf "$scratch/sounds" && cp -r "$content" "$scratch/sounds"
sed -i 's|"key": "Jump"|"key": "jump"|' "$scratch/sounds/data/SoundHolder.json"
"$tool" validate --content "$scratch/sounds" >"$scratch/out" 2>&1
code=$?
[[ $code == 1 ]] || fail "a missing sound pack exits $code, not 1"
grep -q 'SoundHolder.json:1: /soundPacks: expected a pack "Jump" with at least one sound' "$scratch/out" \
  || fail "a missing sound pack is not reported: $(cat "$scratch/out")"
# A broken sound file is named with what was expected.
echo "not a sound" >"$scratch/sounds/sounds/effects/jump_1.ogg"
"$tool" validate --content "$scratch/sounds" >"$scratch/out" 2>&1
grep -q 'jump_1.ogg:0: cannot read the sound: .*(expected OGG Vorbis or WAV)' "$scratch/out" \
  || fail "a broken sound file is not reported: $(cat "$scratch/out")"

# The level list: empty, or an entry that names no template, reported at its place.
levels_as() {
  rm -rf "$scratch/levels" && cp -r "$content" "$scratch/levels"
  python3 - "$scratch/levels/scene.json" "$1" <<'PY'
import re, sys
path, levels = sys.argv[1], sys.argv[2]
text = open(path).read()
text = re.sub(r'"Levels": \[.*?\]', '"Levels": ' + levels, text, flags=re.S)
open(path, "w").write(text)
PY
  "$tool" validate --content "$scratch/levels" >"$scratch/out" 2>&1
}
levels_as '[]'
[[ $? == 1 ]] || fail "an empty level list passes"
grep -q 'scene.json:[0-9]*: /objects/[0-9]*/components/[0-9]*/Levels: expected a list of at least 1 item, got 0' "$scratch/out" \
  || fail "an empty level list is not reported at its place: $(cat "$scratch/out")"
levels_as '[{"SkyboxMaterial": "materials/sky"}]'
[[ $? == 1 ]] || fail "a level entry without a template passes"
grep -q 'scene.json:[0-9]*: /objects/[0-9]*/components/[0-9]*/Levels/0: missing required field "LevelPrefab" of Level' "$scratch/out" \
  || fail "a level entry without a template is not reported at its place: $(cat "$scratch/out")"
levels_as '[{"LevelPrefab": null}]'
[[ $? == 1 ]] || fail "a level list of gaps only passes"
grep -q 'scene.json:[0-9]*: expected a LevelManager whose Levels list has at least one entry with a LevelPrefab' "$scratch/out" \
  || fail "a level list of gaps only is not reported: $(cat "$scratch/out")"

"$tool" validate --no-such-flag >"$scratch/out" 2>&1
code=$?
[[ $code == 2 ]] || fail "a bad flag exits $code, not 2"
"$tool" >"$scratch/out" 2>&1
code=$?
[[ $code == 2 ]] || fail "no command exits $code, not 2"

# generate-finish: the shipped levels are generated already, so a run changes no byte.
cp -r "$content" "$scratch/fresh"
"$tool" generate-finish --content "$scratch/fresh" "$scratch/fresh/levels/level1.json" >"$scratch/out" 2>&1 \
  || fail "generate-finish fails on a shipped level: $(cat "$scratch/out")"
cmp -s "$content/levels/level1.json" "$scratch/fresh/levels/level1.json" \
  || fail "generate-finish changed a shipped level that was up to date"
grep -q "already up to date" "$scratch/out" || fail "an unchanged level does not say so: $(cat "$scratch/out")"
"$tool" generate-finish --content "$scratch/content" levels/level2 >"$scratch/out" 2>&1
code=$?
[[ $code == 1 ]] || fail "generate-finish on a broken level exits $code, not 1"
grep -q 'RoadSingletn' "$scratch/out" || fail "generate-finish hides the level's error: $(cat "$scratch/out")"
"$tool" generate-finish >"$scratch/out" 2>&1
code=$?
[[ $code == 2 ]] || fail "generate-finish without a file exits $code, not 2"

exit $((failures > 0))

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
# Numeric flags: each bad value exits 2 with one line naming the flag, what it takes and what it
# got. One row per case: name, flag, value, the message expected.
bad_numbers=(
  "seconds_negative|--seconds|-3|--seconds: expected seconds, a number above 0 and at most 86400, got \"-3\""
  "seconds_zero|--seconds|0|--seconds: expected seconds, a number above 0 and at most 86400, got \"0\""
  "seconds_not_a_number|--seconds|nan|--seconds: expected seconds, a number above 0 and at most 86400, got \"nan\""
  "seconds_infinite|--seconds|inf|--seconds: expected seconds, a number above 0 and at most 86400, got \"inf\""
  "seconds_beyond_a_long|--seconds|1e18|--seconds: expected seconds, a number above 0 and at most 86400, got \"1e18\""
  "seconds_beyond_a_day|--seconds|86401|--seconds: expected seconds, a number above 0 and at most 86400, got \"86401\""
  "seconds_word|--seconds|abc|--seconds: expected seconds, a number above 0 and at most 86400, got \"abc\""
  "seconds_tail|--seconds|5s|--seconds: expected seconds, a number above 0 and at most 86400, got \"5s\""
  "seed_negative|--seed|-1|--seed: expected a whole number from 0 to 18446744073709551615, got \"-1\""
  "seed_beyond_64_bits|--seed|18446744073709551616|--seed: expected a whole number from 0 to 18446744073709551615, got \"18446744073709551616\""
  "seed_fraction|--seed|1.5|--seed: expected a whole number, got \"1.5\""
  "seed_word|--seed|abc|--seed: expected a whole number, got \"abc\""
  "level_word|--level|abc|--level: expected a whole number, got \"abc\""
  "level_negative|--level|-1|--level: expected a whole number from 0 to 2147483647, got \"-1\""
  "level_beyond_an_int|--level|2147483648|--level: expected a whole number from 0 to 2147483647, got \"2147483648\""
  "frames_zero|--frames|0|--frames: expected a whole number from 1 to 100000, got \"0\""
  "frames_beyond|--frames|100001|--frames: expected a whole number from 1 to 100000, got \"100001\""
  "frames_exponent|--frames|1e3|--frames: expected a whole number, got \"1e3\""
  "size_word|--size|big|--size: expected WIDTHxHEIGHT, each a whole number from 1 to 16384, e.g. 540x960, got \"big\""
  "size_zero|--size|0x960|--size: expected WIDTHxHEIGHT, each a whole number from 1 to 16384, e.g. 540x960, got \"0x960\""
  "size_beyond_an_int|--size|4294967837x960|--size: expected WIDTHxHEIGHT, each a whole number from 1 to 16384, e.g. 540x960, got \"4294967837x960\""
  "size_signed|--size|+540x960|--size: expected WIDTHxHEIGHT, each a whole number from 1 to 16384, e.g. 540x960, got \"+540x960\""
)
for row in "${bad_numbers[@]}"; do
  IFS='|' read -r name flag value expected <<<"$row"
  timeout 60 "$game" --headless "$flag" "$value" >"$scratch/out" 2>&1
  code=$?
  [[ $code == 2 ]] || fail "$name: $flag $value exits $code, not 2: $(head -c 300 "$scratch/out")"
  grep -qxF -- "$expected" "$scratch/out" || fail "$name: $flag $value says: $(head -c 300 "$scratch/out")"
  [[ $(wc -l <"$scratch/out") -le 2 ]] || fail "$name: $flag $value says more than a line: $(head -c 600 "$scratch/out")"
done
# The largest seed and the longest run are taken.
"$game" --headless --seed 18446744073709551615 --seconds 0.5 >"$scratch/out" 2>&1 \
  || fail "the largest seed is refused: $(tail -n 3 "$scratch/out")"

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

# The game's own content, broken in the ways a level designer might break it.
content=$(dirname "$0")/../../content
broken_copy() { rm -rf "$scratch/copy"; cp -r "$content" "$scratch/copy"; }
broken_copy
sed -i 's/"name": "Road"/"name": "Street"/' "$scratch/copy/levels/level1.json"
"$game" --headless --seconds 1 --content "$scratch/copy" >"$scratch/out" 2>&1
code=$?
[[ $code == 1 ]] || fail "a level without its road exits $code, not 1"
grep -q 'level1.json:[0-9]*: .*Road' "$scratch/out" || fail "a missing road is not reported: $(cat "$scratch/out")"
broken_copy
sed -i 's/"type": "RoadSingleton"/"type": "RoadSingletn"/' "$scratch/copy/levels/level2.json"
"$game" --headless --seconds 1 --content "$scratch/copy" >"$scratch/out" 2>&1
code=$?
[[ $code == 1 ]] || fail "an unknown component exits $code, not 1"
grep -q 'level2.json:[0-9]*: /children/0/components/1/type: .*RoadSingletn' "$scratch/out" \
  || fail "an unknown component is not reported at its place: $(cat "$scratch/out")"
broken_copy
python3 - "$scratch/copy/scene.json" <<'PY'
import re, sys
path = sys.argv[1]
text = open(path).read()
text = re.sub(r'"Levels": \[.*?\]', '"Levels": []', text, flags=re.S)
open(path, "w").write(text)
PY
"$game" --headless --seconds 1 --content "$scratch/copy" >"$scratch/out" 2>&1
code=$?
[[ $code == 1 ]] || fail "an empty level list exits $code, not 1"
grep -q 'scene.json:[0-9]*: /objects/[0-9]*/components/[0-9]*/Levels: expected a list of at least 1 item, got 0' "$scratch/out" \
  || fail "an empty level list is not explained at its place: $(cat "$scratch/out")"

# A start-up that publishes no tuning: one clear error, no crash at the runner's creation.
broken_copy
sed -i 's|"_dataHolders": \[[^]]*\]|"_dataHolders": []|' "$scratch/copy/scene.json"
"$game" --headless --seconds 1 --content "$scratch/copy" >"$scratch/out" 2>&1
code=$?
[[ $code == 1 ]] || fail "a scene without tuning exits $code, not 1"
grep -q 'scene.json:[0-9]*: expected a ScriptableInitializer whose _dataHolders publish a GameDataMain' "$scratch/out" \
  || fail "a scene without tuning is not explained: $(cat "$scratch/out")"

# A reference to a component its object does not have: reported, and the run is a failure.
broken_copy
sed -i 's|"_partsOnStick": "Stick Splash"|"_partsOnStick": "Body/HeadAnchor"|' "$scratch/copy/templates/runner.json"
"$game" --headless --autoplay --level 0 --seconds 5 --content "$scratch/copy" >"$scratch/out" 2>&1
code=$?
[[ $code == 1 ]] || fail "a component reference of the wrong type exits $code, not 1"
grep -q 'runner.json:[0-9]*: .*_partsOnStick: .*ParticleSystem' "$scratch/out" \
  || fail "a component reference of the wrong type is not reported at its place: $(cat "$scratch/out")"

"$game" --headless --autoplay --level 99 >"$scratch/out" 2>&1
code=$?
[[ $code == 2 ]] || fail "--level past the list exits $code, not 2"
"$game" --headless --autoplay --level 2 --seconds 60 >"$scratch/out" 2>&1 || fail "autoplay of level 2 fails"
grep -qE '^level=2 height=[0-9.]+ coins=[0-9]+ stage=([1-9]|10) result=win$' "$scratch/out" \
  || fail "autoplay does not print its summary: $(cat "$scratch/out")"
"$game" --safe-area 90 --headless >"$scratch/out" 2>&1
code=$?
[[ $code == 2 ]] || fail "a malformed --safe-area exits $code, not 2"

printf '{"format": "slimeline-input-script", "version": 1, "actions": [{"at": 0.5, "tap": [270, 740]}]}' >"$scratch/tap.json"
"$game" --headless --seconds 3 --input-script "$scratch/tap.json" >"$scratch/out" 2>&1 || fail "a scripted run fails"
# The script plays instead of the bot: the careful player of level 1 wins with its own line, not
# the bot's (the bot jumps every step and ends taller).
careful=$(dirname "$0")/../../docs/scripts/careful_level1.json
"$game" --headless --autoplay --level 0 --input-script "$careful" >"$scratch/careful" 2>&1 \
  || fail "a scripted autoplay fails: $(tail -n 3 "$scratch/careful")"
"$game" --headless --autoplay --level 0 >"$scratch/bot" 2>&1 || fail "autoplay of level 0 fails"
"$game" --headless --autoplay --bot-skill 1.5 --level 0 >"$scratch/out" 2>&1
code=$?
[[ $code == 2 ]] && grep -q -- '--bot-skill' "$scratch/out" || fail "--bot-skill 1.5 exits $code without naming the flag"
result() { grep -E '^level=[0-9]+ height=[0-9.]+ coins=[0-9]+ stage=[0-9]+ result=win$' "$1"; }
[[ -n $(result "$scratch/careful") && -n $(result "$scratch/bot") &&
   $(result "$scratch/careful") != "$(result "$scratch/bot")" ]] \
  || fail "the careful script does not play its own run: $(result "$scratch/careful") vs $(result "$scratch/bot")"
printf '{"format": "slimeline-input-script", "version": 1, "actions": [{"at": 0.5, "tap": 3}]}' >"$scratch/bad.json"
"$game" --headless --seconds 1 --input-script "$scratch/bad.json" >"$scratch/out" 2>&1
code=$?
[[ $code == 1 ]] || fail "a broken input script exits $code, not 1"
grep -q "bad.json" "$scratch/out" || fail "a broken input script is not named: $(cat "$scratch/out")"
# A number too large for a double is reported where it is, and the game ends cleanly.
printf '{"format": "slimeline-input-script", "version": 1,\n "actions": [{"at": 1e400, "tap": [270, 740]}]}' >"$scratch/huge.json"
timeout 60 "$game" --headless --seconds 1 --input-script "$scratch/huge.json" >"$scratch/out" 2>&1
code=$?
[[ $code == 1 ]] || fail "an input script with 1e400 exits $code, not 1: $(tail -n 3 "$scratch/out")"
grep -q "huge.json:2: not valid JSON: number overflow parsing '1e400'" "$scratch/out" \
  || fail "an input script with 1e400 is not reported at its line: $(cat "$scratch/out")"

# F2 fails the run only with the debug keys on; a player's game has them off.
printf '{"format":"slimeline-input-script","version":1,"actions":[{"at":0.5,"tap":[270,740]},{"at":3.0,"press":"F2"}]}' >"$scratch/f2.json"
"$game" --headless --autoplay --seconds 5 --no-debug-keys --data-dir "$scratch/f2-off" \
  --input-script "$scratch/f2.json" >"$scratch/out" 2>&1 || fail "a run without debug keys fails"
grep -q 'result=fail' "$scratch/out" && fail "F2 fails the level without --debug-keys: $(tail -n 1 "$scratch/out")"
"$game" --headless --autoplay --seconds 5 --debug-keys --data-dir "$scratch/f2-on" \
  --input-script "$scratch/f2.json" >"$scratch/out" 2>&1 || fail "a run with debug keys fails"
grep -q 'result=fail' "$scratch/out" || fail "F2 does not fail the level with --debug-keys: $(tail -n 1 "$scratch/out")"

# The frame counter is a flag of its own.
"$game" --headless --seconds 2 --fps --no-debug-keys --data-dir "$scratch/fps" >"$scratch/out" 2>&1 \
  || fail "--fps stops a headless run: $(cat "$scratch/out")"
"$game" --help | grep -q -- '--fps' || fail "--help does not list --fps"

# A stored balance beyond every int is kept at the largest one, never read wrapped round.
mkdir -p "$scratch/rich"
printf '{"format": "slimeline-prefs", "version": 1, "values": {"PlayerMoney": 18446744073709551615}}' >"$scratch/rich/prefs.json"
"$game" --headless --seconds 1 --data-dir "$scratch/rich" >"$scratch/out" 2>&1 || fail "a huge balance stops the game"
grep -q '"PlayerMoney": 2147483647' "$scratch/rich/prefs.json" \
  || fail "a huge balance is not kept at the largest int: $(cat "$scratch/rich/prefs.json")"
grep -q 'PlayerMoney 18446744073709551615 does not fit, kept as 2147483647' "$scratch/out" \
  || fail "a huge balance is not reported: $(cat "$scratch/out")"

mkdir -p "$XDG_DATA_HOME/slimeline"
printf 'garbage{' >"$XDG_DATA_HOME/slimeline/prefs.json"
"$game" --headless --seconds 1 >"$scratch/out" 2>&1 || fail "a corrupt save stops the game"
grep -rqs 'garbage{' "$XDG_DATA_HOME/slimeline" || fail "the corrupt save was not kept aside"
grep -q "prefs.json" "$scratch/out" || fail "the corrupt save is not reported"


# --audio-out: what a headless run sounds like, with no sound device; refused with a window.
ALSOFT_DRIVERS=no-such-driver "$game" --headless --autoplay --seconds 6 --data-dir "$scratch/heard" \
  --audio-out "$scratch/run.wav" >"$scratch/out" 2>&1 || fail "--audio-out fails: $(tail -n 3 "$scratch/out")"
python3 - "$scratch/run.wav" <<'PY' || fail "--audio-out does not hold six seconds of the run"
import sys, wave
w = wave.open(sys.argv[1])
sys.exit(0 if (w.getnchannels(), w.getframerate()) == (2, 44100) and w.getnframes() >= 6 * 44100 - 735 else 1)
PY
"$game" --audio-out "$scratch/run.wav" >"$scratch/out" 2>&1
code=$?
[[ $code == 2 ]] || fail "--audio-out with a window exits $code, not 2"
"$game" --headless --seconds 1 --audio-out "$scratch/no/such/folder/run.wav" >"$scratch/out" 2>&1
code=$?
[[ $code == 1 ]] || fail "--audio-out to a folder that is not there exits $code, not 1"
grep -q -- '--audio-out .*run.wav' "$scratch/out" || fail "a bad --audio-out is not named: $(cat "$scratch/out")"

# --record and --replay: a recorded run replays to the same lines; a replay that no longer
# reproduces, a broken file and flags that contradict the recording exit non-zero and say why.
careful=$(dirname "$0")/../../docs/scripts/careful_level1.json
"$game" --headless --autoplay --level 0 --seconds 6 --input-script "$careful" --record "$scratch/run.rec" \
  --data-dir "$scratch/rec" >"$scratch/recorded" 2>&1 || fail "--record fails: $(tail -n 3 "$scratch/recorded")"
"$game" --headless --autoplay --replay "$scratch/run.rec" --data-dir "$scratch/rep" >"$scratch/replayed" 2>&1 \
  || fail "--replay of a fresh recording exits $?: $(tail -n 3 "$scratch/replayed")"
[[ $(grep -E '^(level|state)=' "$scratch/recorded") == "$(grep -E '^(level|state)=' "$scratch/replayed")" ]] \
  || fail "a replay prints other lines than its run: $(cat "$scratch/recorded" "$scratch/replayed")"
sed '200s/"state":"[0-9a-f]*"/"state":"0000000000000000"/' "$scratch/run.rec" >"$scratch/tampered.rec"
"$game" --headless --replay "$scratch/tampered.rec" --data-dir "$scratch/tam" >"$scratch/out" 2>&1
code=$?
[[ $code == 1 ]] || fail "a replay that no longer reproduces exits $code, not 1"
grep -q 'tampered.rec: the replay diverged at frame 199: recorded state=0000000000000000' "$scratch/out" \
  || fail "the divergence is not named: $(tail -n 3 "$scratch/out")"
printf '{"format":"slimeline-input","version":2}\n{"dt":"soon"}\n' >"$scratch/broken.rec"
"$game" --headless --replay "$scratch/broken.rec" >"$scratch/out" 2>&1
code=$?
[[ $code == 2 ]] || fail "a broken replay exits $code, not 2"
grep -q "broken.rec:2: /dt: expected the frame's seconds" "$scratch/out" \
  || fail "a broken replay is not named by file, line and field: $(cat "$scratch/out")"
"$game" --headless --replay "$scratch/run.rec" --level 1 >"$scratch/out" 2>&1
code=$?
[[ $code == 2 ]] || fail "--replay with another --level exits $code, not 2"
grep -q -- "--level 1: .*run.rec was recorded on level 0" "$scratch/out" \
  || fail "a contradicting --level is not explained: $(cat "$scratch/out")"
"$game" --record "$scratch/window.rec" >"$scratch/out" 2>&1
[[ $? == 2 ]] || fail "--record with a window is not refused"
"$game" --headless --record "$scratch/no/such/folder/run.rec" --seconds 1 >"$scratch/out" 2>&1
code=$?
[[ $code == 1 ]] || fail "--record to a folder that is not there exits $code, not 1"

"$game" --headless --autoplay --level 1 --seed 5 --seconds 3 --record "$scratch/seeded.rec" \
  --data-dir "$scratch/s1" >"$scratch/recorded" 2>&1 || fail "--record with a seed fails"
"$game" --headless --replay "$scratch/seeded.rec" --data-dir "$scratch/s2" >"$scratch/replayed" 2>&1 \
  || fail "a replay does not take its level and seed from the recording: $(tail -n 3 "$scratch/replayed")"
"$game" --headless --replay "$scratch/seeded.rec" --seed 6 >"$scratch/out" 2>&1
[[ $? == 2 ]] && grep -q -- "--seed 6: .*seeded.rec was recorded with seed 5" "$scratch/out" \
  || fail "a contradicting --seed is not refused: $(cat "$scratch/out")"

# A plain headless run replays frame for frame (it has no result line, only its frames).
"$game" --headless --seconds 2 --record "$scratch/frames.rec" --data-dir "$scratch/f1" >/dev/null 2>&1 \
  || fail "--record of a plain headless run fails"
"$game" --headless --replay "$scratch/frames.rec" --data-dir "$scratch/f2" >"$scratch/out" 2>&1 \
  || fail "a plain headless run does not replay: $(tail -n 3 "$scratch/out")"
[[ $(grep -c '"dt"' "$scratch/frames.rec") == 120 ]] || fail "two seconds are not 120 recorded frames"
sed 's/"driver":"frames"/"driver":"wheels"/' "$scratch/frames.rec" >"$scratch/wheels.rec"
"$game" --headless --replay "$scratch/wheels.rec" >"$scratch/out" 2>&1
[[ $? == 2 ]] && grep -q 'wheels.rec:1: /driver: expected "autoplay" or "frames", got "wheels"' "$scratch/out" \
  || fail "an unknown driver is not refused: $(cat "$scratch/out")"

# --watch: the game runs headless and ends as asked, saying what it watches.
"$game" --headless --seconds 2 --watch --data-dir "$scratch/watch" >"$scratch/out" 2>&1 \
  || fail "--watch exits $?: $(tail -n 3 "$scratch/out")"
grep -q "watching .* for changes" "$scratch/out" || fail "--watch does not say what it watches"
"$game" --headless --watch --autoplay >"$scratch/out" 2>&1
[[ $? == 2 ]] || fail "--watch with --autoplay is not refused"

exit $((failures > 0))

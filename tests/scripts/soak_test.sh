#!/usr/bin/env bash
# The soak's driver on stand-in programs: every run is played once, a failing run and a run that
# stops the program are each named by level and seed with the command that plays them again,
# and a save that is said more than once fails the soak.
set -u
soak=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Stand-ins: two levels; with TROUBLE set, the first run of each batch of level 1 fails and the
# third stops the program; the game says that it cannot save as often as $SAYS says.
build=$scratch/build
mkdir -p "$build/app"
cat >"$build/app/slimeline-soak" <<'STANDIN'
#!/usr/bin/env bash
case $1 in
  levels) echo 2 ;;
  saves) echo "saves=5 kills=4 cut-mid-save=1 ok" ;;
  play)
    shift
    level=0 seeds=()
    while [[ $# -gt 0 ]]; do
      case $1 in --level) level=$2 ;; --seed) seeds+=("$2") ;; esac
      shift 2
    done
    echo "played $level ${seeds[*]}" >>"$PLAYED"
    status=0
    n=0
    for seed in "${seeds[@]}"; do
      echo "playing level=$level seed=$seed"
      n=$((n + 1))
      trouble=${TROUBLE:-}${level}
      if [[ $trouble == 11 && $n == 3 ]]; then echo "AddressSanitizer: boom"; exit 134; fi
      if [[ $trouble == 11 && $n == 1 ]]; then
        echo "soak level=$level seed=$seed frames=9 objects=1 height=1.000 result=fail state=0 FAILED"
        echo "  frame 9: body height -1 outside 0 ... 6 (the tuning's maxHeight)"
        status=1
      else
        echo "soak level=$level seed=$seed frames=9 objects=1 height=1.000 result=finish state=0 ok"
      fi
    done
    exit $status ;;
esac
STANDIN
cat >"$build/app/slimeline" <<'STANDIN'
#!/usr/bin/env bash
for ((i = 0; i < ${SAYS:-1}; i++)); do echo "[warning] cannot save progress: full; play goes on"; done
echo "level=0 height=1.00 coins=0 stage=0 result=finish"
STANDIN
chmod +x "$build/app/slimeline-soak" "$build/app/slimeline"
export PLAYED=$scratch/played

: >"$PLAYED"
bash "$soak" "$build" --runs 6 --saves 5 --jobs 2 --seed 1 >"$scratch/out" 2>&1
code=$?
[[ $code == 0 ]] || fail "a soak where all holds exits $code: $(cat "$scratch/out")"
grep -q "soak: 6 of 6 runs over 2 levels held" "$scratch/out" || fail "the runs are not counted: $(cat "$scratch/out")"
grep -q "saves=5 kills=4" "$scratch/out" || fail "the saves under kill are not reported: $(cat "$scratch/out")"
played=$(awk '{ n += NF - 2 } END { print n }' "$PLAYED")
[[ $played == 6 ]] || fail "$played runs were played, not 6"
[[ $(grep -c '^played 0 ' "$PLAYED") -ge 1 && $(grep -c '^played 1 ' "$PLAYED") -ge 1 ]] ||
  fail "not every level was played: $(cat "$PLAYED")"

TROUBLE=1 bash "$soak" "$build" --runs 8 --saves 5 --jobs 2 --seed 1 >"$scratch/out" 2>&1
code=$?
[[ $code == 1 ]] || fail "a soak with failing runs exits $code, not 1"
grep -qE '^  soak level=1 seed=[0-9]+ .* FAILED$' "$scratch/out" ||
  fail "a failing run is not named by level and seed: $(cat "$scratch/out")"
grep -q "body height -1 outside" "$scratch/out" || fail "what broke is not said: $(cat "$scratch/out")"
grep -qE "the soak stopped \(status 134\) in the run level=1 seed=[0-9]+:" "$scratch/out" ||
  fail "a run that stopped the program is not named: $(cat "$scratch/out")"
grep -qE "again alone: .*slimeline-soak play --level 1 --seed [0-9]+ --seconds 120$" "$scratch/out" ||
  fail "a stopped run has no command to play it again: $(cat "$scratch/out")"
grep -q "AddressSanitizer: boom" "$scratch/out" || fail "the stopped run's log is not shown"
grep -q "soak: 5 of 8 runs over 2 levels held (base seed 1, 1 failed, 1 stopped, 1 not played after the stop" \
  "$scratch/out" || fail "the runs are not counted: $(cat "$scratch/out")"
grep -q "soak: FAILED (base seed 1)" "$scratch/out" || fail "the soak does not end FAILED with its seed"

SAYS=3 bash "$soak" "$build" --runs 2 --saves 5 --jobs 1 --seed 1 >"$scratch/out" 2>&1
code=$?
[[ $code == 1 ]] || fail "a save failure said three times exits $code, not 1"
grep -q "the failed save is said 3 times, not once" "$scratch/out" ||
  fail "a save failure said three times is not reported: $(cat "$scratch/out")"

bash "$soak" "$build" --runs x >"$scratch/out" 2>&1
[[ $? == 2 ]] || fail "a bad argument does not exit 2"

((failures == 0)) || exit 1
echo "soak driver: all cases held"

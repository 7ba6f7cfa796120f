#!/usr/bin/env bash
# The soak, on a build of the sanitized dev preset:
#   1. random play: runs over every level, each with a seed of its own (the game's random numbers
#      and the random hands' drags and taps both come from it), checked every frame;
#   2. saves under kill: a process saving prefs is killed at random moments until the saves are
#      done, and the file must be the old or the new one, with no temporary file left;
#   3. a full disk and a read-only data folder under the real game: reported once, play goes on.
# A failing run prints its level and seed and the command that plays it again alone.
#
# Usage: scripts/soak.sh BUILD_DIR [--runs N] [--saves N] [--jobs J] [--seed S] [--seconds T]
# Exits 0 when everything held, 1 when something broke, 2 on bad arguments.
set -u

usage() {
  echo "usage: $0 BUILD_DIR [--runs N] [--saves N] [--jobs J] [--seed S] [--seconds T]" >&2
  exit 2
}
[[ $# -ge 1 ]] || usage
build=$1
shift
runs=1000
saves=1000
jobs=$(nproc)
seed=$(date +%s)
seconds=120
while [[ $# -gt 0 ]]; do
  [[ $# -ge 2 && $2 =~ ^[0-9]+$ ]] || usage
  case $1 in
    --runs) runs=$2 ;;
    --saves) saves=$2 ;;
    --jobs) jobs=$2 ;;
    --seed) seed=$2 ;;
    --seconds) seconds=$2 ;;
    *) usage ;;
  esac
  shift 2
done
((jobs > 0)) || usage

repo=$(cd "$(dirname "$0")/.." && pwd)
soak=$build/app/slimeline-soak
game=$build/app/slimeline
for program in "$soak" "$game"; do
  [[ -x $program ]] || { echo "soak: $program is missing: build the dev preset first" >&2; exit 2; }
done
work=$(mktemp -d /tmp/slimeline-soak-XXXXXX)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2
broken=0
fail() {
  echo "soak: FAILED: $*"
  broken=1
}

# ---- 1. Random play ---------------------------------------------------------------------------
levels=$("$soak" levels) || { echo "soak: the content does not load" >&2; exit 1; }
# Run i plays level i mod the level count with a seed drawn from the base seed (one step of a
# 64-bit LCG, so that nearby base seeds give unrelated runs); ten runs of a level per process.
for ((i = 0; i < runs; i++)); do
  printf '%d %u\n' $((i % levels)) $((seed * 6364136223846793005 + (i + 1) * 1442695040888963407))
done | sort -s -n -k1,1 | awk '
  NR == 1 || $1 != level || count == 10 {
    if (NR > 1) printf "\n"
    printf "%d %s", ++batch, $1
    level = $1
    count = 0
  }
  { printf " %s", $2; count++ }
  END { if (NR > 0) printf "\n" }' >"$work/batches"

export SOAK=$soak WORK=$work SOAK_SECONDS=$seconds
started=$(date +%s)
xargs -P "$jobs" -L 1 bash -c '
  batch=$1 level=$2
  shift 2
  seeds=()
  for s in "$@"; do seeds+=(--seed "$s"); done
  "$SOAK" play --level "$level" --seconds "$SOAK_SECONDS" "${seeds[@]}" >"$WORK/play-$batch.log" 2>&1
  echo $? >"$WORK/play-$batch.status"' _ <"$work/batches"

ok=0
failed=0
crashed=0
for log in "$work"/play-*.log; do
  [[ -e $log ]] || continue
  status=$(cat "${log%.log}.status")
  ok=$((ok + $(grep -c '^soak .* ok$' "$log")))
  failed=$((failed + $(grep -c '^soak .* FAILED$' "$log")))
  # A process may fail runs before one of its runs stops it: both are told.
  if grep -q '^soak .* FAILED$' "$log"; then
    awk '/^soak .* FAILED$/ { on = 1; print "  " $0; next } on && /^  / { print "  " $0; next } { on = 0 }' "$log"
    broken=1
  fi
  if [[ $status != 0 && $status != 1 ]]; then
    crashed=$((crashed + 1))
    last=$(grep '^playing ' "$log" | tail -n 1)
    fail "the soak stopped (status $status) in the run ${last#playing }:"
    echo "  again alone: $soak play $(sed -E 's/^playing level=([0-9]+) seed=([0-9]+)$/--level \1 --seed \2/' <<<"$last") --seconds $seconds"
    tail -n 40 "$log" | sed 's/^/    /'
  fi
done
unplayed=$((runs - ok - failed - crashed))
echo "soak: $ok of $runs runs over $levels levels held (base seed $seed, $failed failed," \
  "$crashed stopped,$( ((unplayed > 0)) && echo " $unplayed not played after the stop of their process,")" \
  "$(($(date +%s) - started)) s on $jobs jobs)"
cat "$work"/play-*.log 2>/dev/null | sed -nE 's/^soak .* result=([a-z]+) .*/\1/p' | sort | uniq -c |
  awk '{ printf "%s%s=%s", (NR > 1 ? " " : "soak: endings: "), $2, $1 } END { if (NR) printf "\n" }'
((ok == runs)) || broken=1

# ---- 2. Saves under kill ----------------------------------------------------------------------
"$soak" saves --folder "$work/saves" --saves "$saves" --seed "$seed" >"$work/saves.log" 2>&1
status=$?
sed 's/^/soak: saves under kill: /' "$work/saves.log"
[[ $status == 0 ]] || fail "saves under kill (status $status)"

# ---- 3. A full disk and a read-only folder under the real game --------------------------------
careful=$repo/docs/scripts/careful_level1.json
old='{"format": "slimeline-prefs", "version": 1, "values": {"PlayerMoney": 7}}'
# Plays level 1 carefully (its coins change the balance, so it saves) with the data folder given;
# the output goes through a pipe, which a file size limit does not reach.
play_saving() {
  local data=$1
  shift
  "$@" "$game" --headless --autoplay --level 0 --input-script "$careful" --data-dir "$data" 2>&1 | cat
  return "${PIPESTATUS[0]}"
}
# What a run that cannot save must show: it went on to the end, said so once, lost nothing.
check_unsaved() {
  local what=$1 out=$2 status=$3 file=$4
  local said
  said=$(grep -c 'cannot save progress' "$out")
  if [[ $status != 0 ]]; then
    fail "$what: the game exits $status: $(tail -n 3 "$out")"
  elif ! grep -qE '^level=0 .* result=' "$out"; then
    fail "$what: play did not go on to the end: $(tail -n 3 "$out")"
  elif [[ $said != 1 ]]; then
    fail "$what: the failed save is said $said times, not once"
  elif [[ -n $file && "$(cat "$file")" != "$old" ]]; then
    fail "$what: the stored prefs changed: $(cat "$file")"
  else
    echo "soak: $what: said once, play went on: $(grep 'cannot save progress' "$out" | sed 's/^\[[a-z]*\] //')"
  fi
}

mkdir -p "$work/full"
printf '%s' "$old" >"$work/full/prefs.json"
# A file size limit of 0 with SIGXFSZ ignored: every write of a file fails, as on a full disk
# (and it works as root, which a permission does not stop).
play_saving "$work/full" bash -c 'trap "" XFSZ; exec prlimit --fsize=0 "$@"' _ >"$work/full.out"
check_unsaved "full disk (file size limit)" "$work/full.out" $? "$work/full/prefs.json"
leftover=$(find "$work/full" -name '.prefs.json.tmp-*' | wc -l)
((leftover == 0)) || fail "full disk: $leftover temporary files were left"

# A plain file where the data folder's parent should be: not even root can make the folder.
printf 'x' >"$work/blocker"
play_saving "$work/blocker/slimeline" >"$work/blocked.out"
check_unsaved "data folder under a file" "$work/blocked.out" $? ""

# A really full disk and a really read-only folder, where this machine lets a user namespace mount
# a small tmpfs (not everywhere: say so and go on). The mounts go with the namespace.
mkdir -p "$work/mount"
if unshare -rm bash -c 'mount -t tmpfs -o size=16k tmpfs "$1"' _ "$work/mount" 2>/dev/null; then
  export GAME=$game CAREFUL=$careful MOUNT=$work/mount OLD=$old
  unshare -rm bash -c 'mount -t tmpfs -o size=16k tmpfs "$MOUNT" && mkdir "$MOUNT/data" &&
    printf "%s" "$OLD" >"$MOUNT/data/prefs.json" || exit 3
    head -c 16384 /dev/zero >"$MOUNT/fill" 2>/dev/null
    "$GAME" --headless --autoplay --level 0 --input-script "$CAREFUL" --data-dir "$MOUNT/data" 2>&1 | cat
    status=${PIPESTATUS[0]}; cat "$MOUNT/data/prefs.json" >"$MOUNT.after"; exit "$status"' \
    >"$work/tmpfs-full.out"
  check_unsaved "full tmpfs" "$work/tmpfs-full.out" $? "$work/mount.after"
  unshare -rm bash -c 'mount -t tmpfs -o size=64k tmpfs "$MOUNT" && mkdir "$MOUNT/data" &&
    printf "%s" "$OLD" >"$MOUNT/data/prefs.json" && mount -o remount,ro "$MOUNT" || exit 3
    "$GAME" --headless --autoplay --level 0 --input-script "$CAREFUL" --data-dir "$MOUNT/data" 2>&1 | cat
    status=${PIPESTATUS[0]}; cat "$MOUNT/data/prefs.json" >"$MOUNT.after"; exit "$status"' \
    >"$work/tmpfs-ro.out"
  check_unsaved "read-only tmpfs" "$work/tmpfs-ro.out" $? "$work/mount.after"
else
  echo "soak: no user namespace to mount a tmpfs in here: the full and read-only tmpfs are skipped"
fi

if ((broken)); then
  echo "soak: FAILED (base seed $seed)"
  exit 1
fi
echo "soak: all held (base seed $seed)"

#!/usr/bin/env bash
# The same level, seed and input give the same run on the sanitized dev build (-O0, ASan, UBSan)
# and on the optimised release build (-O2), bit for bit: builds both presets, plays every level
# with its careful input script and with the bot, for a few seeds, and compares the result line
# and the state hash line of each pair; then the soak's random hands on every level, whose lines
# (frames, objects, height, result, state hash) must agree too.
#
# Usage: scripts/determinism.sh [--no-build] [SEED...]   (default seeds: 1 7 20261225)
# JOBS sets the build's parallel jobs. Exits 0 when every pair agrees, 1 when one differs.
set -u
cd "$(dirname "$0")/.." || exit 2
build=1
if [[ ${1:-} == --no-build ]]; then
  build=0
  shift
fi
seeds=("$@")
[[ ${#seeds[@]} -gt 0 ]] || seeds=(1 7 20261225)
for seed in "${seeds[@]}"; do
  [[ $seed =~ ^[0-9]+$ ]] || { echo "determinism: a seed is a whole number, got \"$seed\"" >&2; exit 2; }
done

jobs=${JOBS:-$(nproc)}
if ((build)); then
  for preset in dev release; do
    if ! cmake --preset "$preset" >/dev/null || ! cmake --build --preset "$preset" -j "$jobs" >/dev/null; then
      echo "determinism: the $preset build failed" >&2
      exit 1
    fi
  done
fi
dev="build-dev/app/slimeline"
release="build/release/app/slimeline"
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}
work=$(mktemp -d /tmp/slimeline-determinism-XXXXXX)
trap 'rm -rf "$work"' EXIT

# The result and state lines of one headless run, from a fresh data folder each time (the stored
# balance is part of the state).
lines() {
  local game=$1
  shift
  rm -rf "$work/data"
  "$game" --headless --autoplay --no-debug-keys --data-dir "$work/data" "$@" 2>"$work/stderr" |
    grep -E '^(level|state)='
}

pairs=0
differ=0
for script in docs/scripts/careful_level*.json; do
  n=$(basename "$script" .json)
  n=${n#careful_level}
  for seed in "${seeds[@]}"; do
    for hands in script bot; do
      args=(--level $((n - 1)) --seed "$seed")
      [[ $hands == script ]] && args+=(--input-script "$script")
      a=$(lines "$dev" "${args[@]}")
      b=$(lines "$release" "${args[@]}")
      pairs=$((pairs + 1))
      if [[ -z $a || $a != "$b" ]]; then
        differ=$((differ + 1))
        echo "determinism: DIFFERS: level $((n - 1)), seed $seed, $hands:"
        echo "  dev:     $(tr '\n' ' ' <<<"$a")"
        echo "  release: $(tr '\n' ' ' <<<"$b")"
      else
        echo "determinism: level $((n - 1)) seed $seed $hands: $(tr '\n' ' ' <<<"$a")"
      fi
    done
  done
done
# Random hands, which cut, stretch and drop far more than a careful player: the soak's runs.
levels=$(build-dev/app/slimeline-soak levels) || { echo "determinism: the content does not load" >&2; exit 1; }
for ((level = 0; level < levels; level++)); do
  seedArgs=()
  for seed in "${seeds[@]}"; do seedArgs+=(--seed "$seed"); done
  a=$(build-dev/app/slimeline-soak play --level "$level" "${seedArgs[@]}" 2>/dev/null | grep '^soak ')
  b=$(build/release/app/slimeline-soak play --level "$level" "${seedArgs[@]}" 2>/dev/null | grep '^soak ')
  pairs=$((pairs + ${#seeds[@]}))
  if [[ -z $a || $a != "$b" ]]; then
    differ=$((differ + 1))
    echo "determinism: DIFFERS: random hands on level $level:"
    diff <(echo "$a") <(echo "$b") | sed 's/^/  /'
  else
    sed 's/^soak /determinism: random hands: /' <<<"$a"
  fi
done
if ((differ > 0)); then
  echo "determinism: FAILED: $differ of $pairs runs differ between the dev and release builds"
  exit 1
fi
echo "determinism: all $pairs runs agree between the dev and release builds"

#!/usr/bin/env bash
# Runs each fuzzing program of build/fuzz on its corpus for FUZZ_SECONDS (default 60).
# New inputs and crashes go to FUZZ_OUT (default $TMPDIR/slimeline-fuzz), never into the
# repository; the seed corpora in tests/fuzz/corpus are only read. FUZZ_WORKERS (default 1) runs
# that many processes per program (libFuzzer's -fork). FUZZ_TARGETS picks programs by name.
# Exits 1 when any program found a crash, a hang or a leak, naming the file that holds it.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build/fuzz}
seconds=${FUZZ_SECONDS:-60}
workers=${FUZZ_WORKERS:-1}
out=${FUZZ_OUT:-${TMPDIR:-/tmp}/slimeline-fuzz}
targets=${FUZZ_TARGETS:-json content assets prefs input_script input_recording rich_text}

failed=()
for target in $targets; do
  program=$build/tests/fuzz/slimeline-fuzz-${target//_/-}
  if [[ ! -x $program ]]; then
    echo "fuzz: $program is missing: run 'make fuzz'" >&2
    exit 2
  fi
  mkdir -p "$out/$target/corpus" "$out/$target/finds"
  echo "fuzz: $target for ${seconds}s ($workers worker(s)), finds in $out/$target/finds"
  fork=()
  [[ $workers -gt 1 ]] && fork=(-fork="$workers" -ignore_crashes=0)
  # Readers take files of a few kilobytes; a slow input is a hang, a big heap a leak of sorts.
  if ! "$program" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 "${fork[@]}" -artifact_prefix="$out/$target/finds/" \
      "$out/$target/corpus" "$root/tests/fuzz/corpus/$target" \
      >"$out/$target/log.txt" 2>&1; then
    failed+=("$target")
    echo "fuzz: $target FAILED; see $out/$target/log.txt and $out/$target/finds" >&2
  fi
  grep -E '^stat::number_of_executed_units|^#[0-9]+' "$out/$target/log.txt" | tail -1
done
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "fuzz: found problems in: ${failed[*]}" >&2
  exit 1
fi

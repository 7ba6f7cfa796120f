#!/usr/bin/env bash
# clang-tidy over our own sources with the checks of .clang-tidy; fails on any finding.
# Needs a configured build for its compile_commands.json (default: the dev preset's).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-dev}
jobs=${JOBS:-$(nproc)}
if ! command -v run-clang-tidy >/dev/null; then
  echo "lint: run-clang-tidy not found; install it with: sudo apt-get install clang-tidy" >&2
  exit 2
fi
[[ -f $build/compile_commands.json ]] || cmake --preset dev >/dev/null

# Our sources only (not tests or benchmarks); the stb implementation files compile a
# third-party header each.
sources="^$PWD/(platform|game|app|tools)/(?!.*stb_(image_write|vorbis)_impl).*\\.cpp\$"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
run-clang-tidy -p "$build" -j "$jobs" -quiet "$sources" >"$log" 2>&1 || true
findings=$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' |
  sort -u || true)
files=$(grep -cE "\"file\": \"$PWD/(platform|game|app|tools)/" "$build/compile_commands.json" || true)
if [[ -n $findings ]]; then
  echo "$findings"
  echo "lint: $(echo "$findings" | wc -l) finding(s)"
  exit 1
fi
echo "lint: clean ($files files)"

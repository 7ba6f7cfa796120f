#!/usr/bin/env bash
# make test-web: the browser build in build/web/ played in headless Chromium (tests/web/play.mjs),
# beside the native release game's frame rate on the same level at the same size. The last two
# lines are the run's result line and the browser's frames per second.
# Usage: scripts/test_web.sh [WEB_DIR] (default build/web). FPS_SECONDS sets the measured span.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
web=${1:-$root/build/web}
seconds=${FPS_SECONDS:-8}
for file in index.html slimeline.js slimeline.wasm slimeline.data; do
  [[ -f $web/$file ]] || { echo "test-web: $web/$file is missing: run make web first" >&2; exit 1; }
done

# playwright-core as the lockfile pins it, installed again only when the lockfile changed.
cd "$root/tests/web"
if [[ ! -f node_modules/.package-lock.json ]] || ! cmp -s package-lock.json node_modules/.lockfile-installed; then
  command -v npm >/dev/null || "$root/scripts/setup.sh" npm
  npm ci --no-audit --no-fund --loglevel=error >/dev/null
  cp package-lock.json node_modules/.lockfile-installed
fi
# The page's own rules first: they need no browser.
node --test page_logic.test.mjs >page_logic.log 2>&1 || { cat page_logic.log; exit 1; }
echo "test-web: page rules: $(sed -n 's/^# pass //p' page_logic.log) passed"
rm -f page_logic.log

# The native release game in a window of the same size on the same level, replaying the careful
# run, for the same seconds: the frame rate the browser's is set against.
native_fps=
game=$root/build/release/app/slimeline
if [[ -x $game ]] && command -v xvfb-run >/dev/null; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  # SIGINT closes the window as a click on its close button would, so the count is logged.
  ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 540x960x24" \
    timeout -s INT "$((seconds + 2))" "$game" --replay "$root/tests/data/replays/level1.rec" \
    --size 540x960 --data-dir "$scratch/data" >"$scratch/native.log" 2>&1 || true
  native_fps=$(sed -n 's/.* frames in .* s: \([0-9.]*\) per second.*/\1/p' "$scratch/native.log" | tail -1)
  [[ -n $native_fps ]] || { echo "test-web: the native game measured no frames:"; tail -5 "$scratch/native.log"; }
else
  echo "test-web: no native release build (make build) or no xvfb-run: no native frame rate"
fi

out=${TEST_WEB_OUT:-$root/build/test-web}
mkdir -p "$out"
exec node play.mjs --dir "$web" --out "$out" --fps-seconds "$seconds" \
  ${native_fps:+--native-fps "$native_fps"}

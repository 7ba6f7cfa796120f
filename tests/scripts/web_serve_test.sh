#!/usr/bin/env bash
# The page server on a scratch folder: it listens on this machine only unless asked, serves the
# module as wasm (browsers refuse to stream-compile anything else), tells browsers not to keep a
# stale half of a rebuilt game, and refuses a folder without a page.
set -u
serve=$1
scratch=$(mktemp -d)
server=
cleanup() {
  [[ -n "$server" ]] && kill "$server" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$scratch/page"
printf '<!doctype html>\n' >"$scratch/page/index.html"
printf '\0asm\1\0\0\0' >"$scratch/page/slimeline.wasm"
printf 'var Module;\n' >"$scratch/page/slimeline.js"

# Starts the server with the given flags on a free port and sets $port from what it prints.
start() {
  : >"$scratch/out"
  python3 -u "$serve" --dir "$scratch/page" --port 0 "$@" >"$scratch/out" 2>&1 &
  server=$!
  port=
  for _ in $(seq 100); do
    port=$(grep -o ':[0-9]\+/' "$scratch/out" | head -n 1 | tr -d ':/')
    [[ -n "$port" ]] && return 0
    sleep 0.1
  done
  fail "the server printed no address: $(cat "$scratch/out")"
  return 1
}
stop() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  server=
}
# The addresses (hex, as the kernel lists them) that listen on $port.
listening_on() {
  local hex
  hex=$(printf '%04X' "$port")
  awk -v p=":$hex" '$2 ~ p"$" && $4 == "0A" { split($2, a, ":"); print a[1] }' /proc/net/tcp
}
header() {
  python3 - "$1" "$2" <<'PY'
import sys, urllib.request
with urllib.request.urlopen(sys.argv[1]) as response:
    print(response.headers.get(sys.argv[2], ""))
PY
}

if start; then
  [[ "$(listening_on)" == "0100007F" ]] ||
    fail "by default it listens on '$(listening_on)', not on 127.0.0.1 only"
  type=$(header "http://127.0.0.1:$port/slimeline.wasm" Content-Type)
  [[ "$type" == "application/wasm" ]] || fail "the module is served as '$type'"
  type=$(header "http://127.0.0.1:$port/slimeline.js" Content-Type)
  [[ "$type" == text/javascript* ]] || fail "the script is served as '$type'"
  cache=$(header "http://127.0.0.1:$port/index.html" Cache-Control)
  [[ "$cache" == "no-cache" ]] || fail "the page is served with Cache-Control '$cache'"
  stop
fi

if start --host 0.0.0.0; then
  [[ "$(listening_on)" == "00000000" ]] ||
    fail "asked for the network, it listens on '$(listening_on)'"
  grep -q "on a phone on the same network open" "$scratch/out" ||
    fail "sharing with the network does not say where to open it: $(cat "$scratch/out")"
  stop
fi

rm "$scratch/page/index.html"
python3 "$serve" --dir "$scratch/page" --port 0 >"$scratch/out" 2>&1
code=$?
[[ $code != 0 ]] || fail "a folder without a page is served"
grep -q "page/index.html is missing: build the page with \`make web\` first" "$scratch/out" ||
  fail "a folder without a page is not named: $(cat "$scratch/out")"

exit $((failures > 0))

#!/usr/bin/env bash
# The installed game from the outside: `cmake --install` lays out a prefix, and the game and its
# tool run from there, from a folder outside the source tree, without being told where their
# content is, even after the prefix is moved.
set -u
build=$1
version=$2
source_content=$(cd "$(dirname "$0")/../../content" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME=$scratch/data
unset DISPLAY WAYLAND_DISPLAY
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/out" 2>&1 \
  || { echo "FAIL: cmake --install: $(tail -n 5 "$scratch/out")"; exit 1; }
for file in bin/slimeline bin/slimeline-tool share/slimeline/content/scene.json \
  share/applications/org.slimeline.Slimeline.desktop \
  share/metainfo/org.slimeline.Slimeline.metainfo.xml share/man/man6/slimeline.6.gz \
  share/icons/hicolor/16x16/apps/org.slimeline.Slimeline.png \
  share/icons/hicolor/512x512/apps/org.slimeline.Slimeline.png; do
  [[ -f $prefix/$file ]] || fail "the install lacks $file"
done

mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere" || exit 1
play() { timeout 120 "$1/bin/slimeline" --headless --autoplay --level 0 --seconds 2 "${@:2}"; }

play "$prefix" >"$scratch/out" 2>&1 || fail "the installed game exits $?: $(tail -n 3 "$scratch/out")"
grep -q '^level=0 ' "$scratch/out" || fail "the installed game printed: $(head -c 300 "$scratch/out")"
"$prefix/bin/slimeline-tool" validate >"$scratch/out" 2>&1 \
  || fail "the installed tool's validate exits $?: $(tail -n 3 "$scratch/out")"

# A moved prefix still plays its own content: a broken copy of it shows that it is the one read.
mv "$prefix" "$scratch/moved"
play "$scratch/moved" >"$scratch/out" 2>&1 || fail "a moved prefix exits $?: $(tail -n 3 "$scratch/out")"
printf '{"format": "slimeline-scene", "version": 1,\n "objects": [{"name": 3}]}\n' \
  >"$scratch/moved/share/slimeline/content/scene.json"
play "$scratch/moved" >"$scratch/out" 2>&1
code=$?
[[ $code == 1 ]] || fail "a broken installed scene exits $code, not 1"
grep -q "moved/share/slimeline/content/scene.json:2: /objects/0/name: expected a string" "$scratch/out" \
  || fail "a broken installed scene is not reported from the prefix: $(head -c 400 "$scratch/out")"
# --content still overrides the installed copy.
play "$scratch/moved" --content "$source_content" >"$scratch/out" 2>&1 \
  || fail "--content does not override the installed copy: $(tail -n 3 "$scratch/out")"

"$scratch/moved/bin/slimeline" --version >"$scratch/out" 2>&1 || fail "--version exits $?"
[[ $(cat "$scratch/out") == "$version" ]] || fail "--version prints \"$(cat "$scratch/out")\", not $version"
"$scratch/moved/bin/slimeline" --help >"$scratch/out" 2>&1 || fail "--help exits $?"
grep -q -- "--version" "$scratch/out" || fail "--help does not list --version"
man_page=$scratch/moved/share/man/man6/slimeline.6.gz
gzip -dc "$man_page" | head -n 1 | grep -q "^.TH SLIMELINE 6 .*$version" \
  || fail "the manual page starts: $(gzip -dc "$man_page" | head -n 1)"

# The icons are drawn by the tool, square, in every hicolor size.
"$scratch/moved/bin/slimeline-tool" icon --content "$source_content" -o "$scratch/icons" \
  >"$scratch/out" 2>&1 || fail "slimeline-tool icon exits $?: $(tail -n 3 "$scratch/out")"
for size in 16 24 32 48 64 128 256 512; do
  png=$scratch/icons/hicolor/${size}x${size}/apps/org.slimeline.Slimeline.png
  drawn=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "no PNG")' "$png" 2>&1)
  [[ $drawn == "${size}x${size}" ]] || fail "the ${size} px icon is $drawn"
done

[[ $failures == 0 ]] || { echo "$failures failure(s)"; exit 1; }
echo "install: all passed"

#!/usr/bin/env bash
# The Debian package from the outside: CPack packs this build tree into a scratch folder, the .deb
# is unpacked with dpkg-deb as a player's machine would, and the game in it plays a level from a
# folder outside the source and build trees, finding its content only beside itself.
set -u
build=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unset DISPLAY WAYLAND_DISPLAY
# Only the unpacked tree has content: no data folder of the desktop may offer another copy.
export XDG_DATA_HOME=$scratch/data XDG_DATA_DIRS=$scratch/no-data-dirs
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A builder's private umask must not leak into the package's permissions. gzip packs faster than
# the release's xz, and the test is about the contents.
(umask 077 && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" \
  -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip) >"$scratch/log" 2>&1 \
  || { echo "FAIL: cpack exits $?: $(tail -n 8 "$scratch/log")"; exit 1; }
debs=("$scratch"/out/slimeline_*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || { echo "FAIL: cpack made ${debs[*]}"; exit 1; }
deb=${debs[0]}

# lintian's verdict on the package, ready by the end of the checks below. Errors fail the test.
lintian_pid=
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" >"$scratch/lintian" 2>&1 &
  lintian_pid=$!
else
  echo "SKIP lintian: not installed (scripts/setup.sh installs it)"
fi

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == slimeline ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version), not $version"
[[ $(field Section) == games ]] || fail "Section: $(field Section), not games"
[[ $(field Priority) == optional ]] || fail "Priority: $(field Priority)"
depends=$(field Depends)
# The linked libraries come from dpkg-shlibdeps; the fonts are opened by path at run time.
for needed in libsdl2-2.0-0 fonts-comfortaa fonts-dejavu-core libegl1; do
  [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed: $depends"
done

# Every file and folder has the standard permissions (rwxr-xr-x or rw-r--r--), owned by root.
odd=$(dpkg-deb -c "$deb" | awk '$1 !~ /^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x|lrwxrwxrwx)$/ || $2 != "root/root"')
[[ -z $odd ]] || fail "entries with odd permissions or owners: $(head -n 5 <<<"$odd")"
odd=$(dpkg-deb --ctrl-tarfile "$deb" | tar -tvf - | awk '$1 !~ /^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x)$/')
[[ -z $odd ]] || fail "control entries with odd permissions: $(head -n 5 <<<"$odd")"

root=$scratch/root
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x exits $?"; exit 1; }
for file in usr/games/slimeline usr/bin/slimeline-tool usr/share/slimeline/content/scene.json \
  usr/share/doc/slimeline/copyright usr/share/doc/slimeline/changelog.gz \
  usr/share/man/man6/slimeline.6.gz usr/share/applications/org.slimeline.Slimeline.desktop \
  usr/share/metainfo/org.slimeline.Slimeline.metainfo.xml \
  usr/share/icons/hicolor/512x512/apps/org.slimeline.Slimeline.png; do
  [[ -f $root/$file ]] || fail "the package lacks $file"
done
[[ $(readlink "$root/usr/bin/slimeline") == ../games/slimeline ]] \
  || fail "usr/bin/slimeline is not a link to the game: $(ls -l "$root/usr/bin/slimeline" 2>&1)"
head -n 1 "$root/usr/share/doc/slimeline/copyright" \
  | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
  || fail "the copyright file is not machine-readable"
gzip -dc "$root/usr/share/doc/slimeline/changelog.gz" | head -n 1 \
  | grep -q "^slimeline ($version) " || fail "the changelog does not start with this version"
for program in usr/games/slimeline usr/bin/slimeline-tool; do
  sections=$(readelf -S -W "$root/$program")
  grep -q -e ' \.symtab ' -e ' \.debug_info ' <<<"$sections" && fail "$program is not stripped"
  readelf -d "$root/$program" | grep -q -e RPATH -e RUNPATH && fail "$program has an RPATH"
done

mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere" || exit 1
play() { timeout 120 "$root/usr/bin/slimeline" --headless --autoplay --level 0 \
  --data-dir "$scratch/saves" "$@"; }
# The whole first level, through the link in usr/bin that a player's PATH finds first.
play >"$scratch/log" 2>&1 || fail "the packaged game exits $?: $(tail -n 3 "$scratch/log")"
grep -q '^level=0 .* result=win$' "$scratch/log" \
  || fail "the packaged game did not win level 0: $(head -c 300 "$scratch/log")"
# A broken copy of the packaged scene shows that the packaged content is the one read.
printf '{"format": "slimeline-scene", "version": 1,\n "objects": [{"name": 3}]}\n' \
  >"$root/usr/share/slimeline/content/scene.json"
play >"$scratch/log" 2>&1
code=$?
[[ $code == 1 ]] || fail "a broken packaged scene exits $code, not 1"
grep -q "root/usr/share/slimeline/content/scene.json:2: /objects/0/name: expected a string" \
  "$scratch/log" || fail "the packaged game did not read its own content: $(head -c 400 "$scratch/log")"

# lintian's verdict (its slowest part) is awaited at the end.
if [[ -n $lintian_pid ]]; then
  wait "$lintian_pid" || fail "lintian: $(grep -v -e '^W:' -e 'root privileges' "$scratch/lintian")"
  grep '^W:' "$scratch/lintian"
fi

[[ $failures == 0 ]] || { echo "$failures failure(s)"; exit 1; }
echo "package: all passed"

#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, FreeType, Bullet, fmt, spdlog) and installs
# the header-only ones (GLM, nlohmann-json, CLI11) from Debian's source packages with emscripten,
# into one prefix in a cache outside the repository. Emscripten's own ports download at build time,
# which these machines cannot do, so none is used.
#
#   scripts/web/build_deps.sh                 build what is missing; prints the prefix last
#   scripts/web/build_deps.sh --print-prefix  only print where the prefix is (built or not)
#
# The cache is ${SLIMELINE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/slimeline/web}:
#   src/<package>-<version>/  the unpacked source packages (shared by every build of the deps)
#   deps-<key>/prefix/        the install prefix; <key> hashes this script and `emcc --version`,
#   deps-<key>/logs/<lib>.log so that changing either builds a fresh prefix next to the old one
#   deps-<key>/done           written last: a prefix without it is unfinished
# Clearing the cache is `rm -rf` of that folder.
set -euo pipefail

SCRIPT_PATH=$(readlink -f "${BASH_SOURCE[0]}")
CACHE_ROOT=${SLIMELINE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/slimeline/web}
JOBS=${JOBS:-3}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

emcc_version=$(emcc --version | head -n 1)
deps_key=$( (cat "$SCRIPT_PATH"; printf '%s' "$emcc_version") | sha256sum | cut -c1-12)
DEPS_DIR="$CACHE_ROOT/deps-$deps_key"
PREFIX="$DEPS_DIR/prefix"
# Debian's emscripten uses its frozen cache of prebuilt system libraries, never written: every
# build on the machine can share it.
unset EM_CACHE

case "${1:-}" in
  --print-prefix) echo "$PREFIX"; exit 0 ;;
  "") ;;
  *) echo "usage: $0 [--print-prefix]" >&2; exit 2 ;;
esac

if [[ -f "$DEPS_DIR/done" ]]; then
  echo "$PREFIX"
  exit 0
fi

mkdir -p "$CACHE_ROOT" "$DEPS_DIR/logs" "$DEPS_DIR/stamps" "$CACHE_ROOT/src"
# Two builds at once (two `make web` in different worktrees) would write the same prefix.
exec 9>"$DEPS_DIR/lock"
flock 9
if [[ -f "$DEPS_DIR/done" ]]; then
  echo "$PREFIX"
  exit 0
fi

# One deb-src entry for every suite the machine installs from, in a file of its own.
ensure_deb_src() {
  local list=/etc/apt/sources.list.d/slimeline-deb-src.sources
  if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
    /etc/apt/sources.list.d/*.sources; then
    return 0
  fi
  local sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  echo "Adding deb-src entries for the machine's suites ($list)" >&2
  {
    # deb822 stanzas: the same entry with Types deb-src.
    for f in /etc/apt/sources.list.d/*.sources; do
      [[ -f "$f" && "$f" != "$list" ]] || continue
      awk 'BEGIN { RS = ""; ORS = "\n\n" }
           /(^|\n)Types:[^\n]*deb([ \n]|$)/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
    done
    # One-line entries, turned into stanzas.
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [[ -f "$f" ]] || continue
      awk '$1 == "deb" { i = 2; opts = "";
             if ($2 ~ /^\[/) { while ($i !~ /\]$/) { opts = opts " " $i; i++ } opts = opts " " $i; i++ }
             printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $i, $(i + 1);
             for (j = i + 2; j <= NF; j++) printf " %s", $j;
             if (opts ~ /signed-by=/) { match(opts, /signed-by=[^] ]*/);
               printf "\nSigned-By: %s", substr(opts, RSTART + 10, RLENGTH - 10) }
             printf "\n\n" }' "$f"
    done
  } | "${sudo[@]}" tee "$list" >/dev/null
  "${sudo[@]}" apt-get update -qq >&2
}

# Unpacks a source package once into src/ and prints its folder.
fetch_source() {
  local package=$1
  local dsc
  dsc=$(apt-get source --print-uris -qq "$package" 2>/dev/null | awk '$2 ~ /\.dsc$/ { print $2; exit }')
  if [[ -z "$dsc" ]]; then
    echo "error: no source package '$package' (is there a deb-src entry?)" >&2
    return 1
  fi
  # libsdl2_2.26.5+dfsg-1.dsc -> 2.26.5+dfsg
  local upstream=${dsc%.dsc}
  upstream=${upstream#*_}
  upstream=${upstream#*:}
  upstream=${upstream%-*}
  local folder="$CACHE_ROOT/src/$package-$upstream"
  if [[ ! -f "$folder/.unpacked" ]]; then
    local staging="$CACHE_ROOT/src/.fetch-$package.$$"
    rm -rf "$staging" "$folder"
    mkdir -p "$staging"
    # Called in a condition, where `set -e` does not hold: each step checks for itself.
    (cd "$staging" && apt-get source -qq "$package" >/dev/null) || return 1
    local unpacked
    unpacked=$(find "$staging" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    [[ -n "$unpacked" ]] || { echo "error: apt-get source $package unpacked nothing" >&2; return 1; }
    mv -T "$unpacked" "$folder" || return 1
    rm -rf "$staging"
    touch "$folder/.unpacked" || return 1
  fi
  echo "$folder"
}

# Configures, builds and installs one CMake project into the prefix, with its log in logs/.
cmake_library() {
  local name=$1 package=$2
  shift 2
  [[ -f "$DEPS_DIR/stamps/$name" ]] && return 0
  local log="$DEPS_DIR/logs/$name.log"
  local started=$SECONDS
  echo "Building $name (log: $log)" >&2
  local source
  if ! source=$(fetch_source "$package" 2>>"$log"); then
    fail "$name" "$log"
  fi
  local build="$DEPS_DIR/build/$name"
  rm -rf "$build"
  if ! {
    emcmake cmake -S "$source" -B "$build" -G Ninja \
      -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
      -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
      -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" &&
      cmake --build "$build" -j "$JOBS" &&
      cmake --install "$build"
  } >>"$log" 2>&1; then
    fail "$name" "$log"
  fi
  rm -rf "$build"
  touch "$DEPS_DIR/stamps/$name"
  echo "  $name: $((SECONDS - started)) s" >&2
}

fail() {
  echo "error: building $1 for the browser failed; its log is $2" >&2
  tail -n 20 "$2" >&2
  exit 1
}

ensure_deb_src
export EM_PKG_CONFIG_PATH="$PREFIX/lib/pkgconfig"

# SDL2 first: it is the slowest. Only video, events and game controllers; sound goes through
# OpenAL, and the page has no threads.
cmake_library sdl2 libsdl2 \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_AUDIO=OFF -DSDL_THREADS=OFF \
  -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF -DSDL_ASSEMBLY=OFF -DSDL_DISABLE_INSTALL_DOCS=ON
# FreeType reads our TrueType fonts only: no HarfBuzz, PNG, bzip2, Brotli or system zlib.
cmake_library freetype freetype \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_DISABLE_ZLIB=ON
# Bullet's core libraries (the ones its pkg-config file names), single precision like Debian's.
cmake_library bullet bullet \
  -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_UNIT_TESTS=OFF -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
  -DUSE_DOUBLE_PRECISION=OFF -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF
cmake_library fmt fmtlib -DFMT_TEST=OFF -DFMT_DOC=OFF
# spdlog on the fmt above, as Debian's is.
cmake_library spdlog spdlog \
  -DSPDLOG_FMT_EXTERNAL=ON -DSPDLOG_BUILD_EXAMPLE=OFF -DSPDLOG_BUILD_TESTS=OFF \
  -DSPDLOG_BUILD_BENCH=OFF -DSPDLOG_INSTALL=ON
cmake_library nlohmann_json nlohmann-json3 -DJSON_BuildTests=OFF -DJSON_Install=ON
cmake_library glm glm -DBUILD_TESTING=OFF -DGLM_TEST_ENABLE=OFF
cmake_library cli11 cli11 \
  -DCLI11_BUILD_TESTS=OFF -DCLI11_BUILD_EXAMPLES=OFF -DCLI11_BUILD_DOCS=OFF -DCLI11_PRECOMPILED=OFF

touch "$DEPS_DIR/done"
echo "$PREFIX"

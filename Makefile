# The front door: thin calls of the CMake presets. `make run` and `make test` install what is missing.
JOBS ?= $(shell nproc)

.PHONY: setup build run test test-release soak determinism replays bench lint fuzz sounds icons package web web-serve test-web clean

setup:
	@./scripts/setup.sh

build: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

run: build
	./build/release/app/slimeline $(ARGS)

test: setup
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)
	@ctest --preset dev -j $(JOBS)

# The desktop icons, the game's slime drawn off-screen by its own renderer in every hicolor size.
icons: build
	./build/release/app/slimeline-tool icon -o dist/icons

# The Debian package of the release build, build/release/slimeline_<version>_<arch>.deb (CPack;
# its dependencies from dpkg-shlibdeps), then lintian's verdict on it.
package: build
	@cd build/release && cpack -G DEB
	@lintian --fail-on error build/release/slimeline_*.deb

# The same tests built optimised (GCC warns differently at -O2, and timing differs from the
# sanitized build). A target of its own, not part of CI: see the README.
test-release: setup
	@cmake --preset release-tests >/dev/null
	@cmake --build --preset release-tests -j $(JOBS)
	@ctest --preset release-tests -j $(JOBS)

# A thousand random runs over every level and a thousand saves under kill, in the sanitized
# build, then the dev and release builds compared run for run (see the README). Pass e.g.
# SOAK_ARGS="--runs 200 --seed 42" to play fewer or repeat a soak.
soak: setup
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)
	@./scripts/soak.sh build-dev --jobs $(JOBS) $(SOAK_ARGS)
	@JOBS=$(JOBS) ./scripts/determinism.sh

# The same runs give the same result and state hash on the dev and release builds.
determinism: setup
	@JOBS=$(JOBS) ./scripts/determinism.sh

# clang-tidy over platform/, game/, app/ and tools/ (a few minutes; not part of CI).
lint:
	@./scripts/setup.sh clang-tidy
	@cmake --preset dev >/dev/null
	@JOBS=$(JOBS) ./scripts/lint.sh build-dev

# The readers' libFuzzer programs (clang 14), each run FUZZ_SECONDS on its corpus (not part of CI;
# CI replays the corpora in `make test`). New finds go to FUZZ_OUT, outside the repository.
fuzz:
	@./scripts/setup.sh clang libclang-rt-14-dev
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@./scripts/fuzz.sh

# The game's effects and music made again from their presets and note data (tools/sound_synth,
# tools/music) into content/sounds/, with the loudness report. FluidSynth and its soundfont are
# needed only here, so the renderer is built in a tree of its own (build/sounds).
SOUNDFONT ?= /usr/share/sounds/sf2/TimGM6mb.sf2
sounds:
	@./scripts/setup.sh libfluidsynth-dev timgm6mb-soundfont
	@cmake --preset release -B build/sounds -DSLIMELINE_MUSIC_TOOL=ON -DSLIMELINE_BUILD_BENCH=OFF >/dev/null
	@cmake --build build/sounds -j $(JOBS) --target slimeline-sound-synth slimeline-music
	@./build/sounds/tools/slimeline-sound-synth effects tools/sound_synth/presets/effects.json content/sounds/effects
	@./build/sounds/tools/slimeline-music $(SOUNDFONT) content/sounds/music tools/music/tracks/*.json
	@./build/sounds/tools/slimeline-sound-synth report content/sounds content/sounds/loudness.txt

# The stored replays of the shipped levels recorded again from the careful scripts (after a change
# of play that is meant).
replays: setup
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS) --target slimeline
	@./scripts/make_replays.sh build-dev

# The browser build in build/web/ (page, slimeline.js/.wasm/.data). The libraries it links are
# built once from Debian's source packages by emscripten into a cache outside the repository
# (scripts/web/build_deps.sh; SLIMELINE_WEB_CACHE moves it). A new build of the libraries lands
# in a new prefix, and CMake's cache would keep the old paths: configure afresh then.
web:
	@./scripts/setup.sh emscripten dpkg-dev ninja-build brotli
	@prefix=$$(JOBS=$(JOBS) ./scripts/web/build_deps.sh) && fresh= && \
	  { [ "$$(cat build/web-build/deps-prefix 2>/dev/null)" = "$$prefix" ] || fresh=--fresh; } && \
	  SLIMELINE_WEB_PREFIX=$$prefix cmake --preset web $$fresh >/dev/null && \
	  echo "$$prefix" >build/web-build/deps-prefix
	@NODE_PATH=/usr/share/nodejs cmake --build --preset web -j $(JOBS)
	@./scripts/web/sizes.sh build/web

# Serves build/web/ on this machine; WEB_HOST=0.0.0.0 shares it with a phone on the same network.
WEB_HOST ?= 127.0.0.1
WEB_PORT ?= 8080
web-serve:
	@test -f build/web/index.html || $(MAKE) --no-print-directory web
	@./scripts/web/serve.py --dir build/web --host $(WEB_HOST) --port $(WEB_PORT)

# The browser build played in headless Chromium: PLAY tapped, level 1 dragged to the win screen,
# its result line, a screenshot and the balance after a reload checked, the frame rate set beside
# the native game's in a window of the same size. Not part of CI (no emscripten there).
test-web: web
	@./scripts/setup.sh chromium xvfb xauth
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target slimeline -- --no-print-directory
	@./scripts/test_web.sh

bench: build
	./build/release/bench/slimeline-bench $(ARGS)

clean:
	rm -rf build build-dev build-ci

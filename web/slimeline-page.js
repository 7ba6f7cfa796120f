// The page around the game: loads the wasm and its content with a progress bar, hands the game its
// flags (from the URL), the safe area and a saves folder kept in IndexedDB, starts sound on the
// first touch, mutes and flushes saves when the tab is hidden, and reports what it measured for
// the browser tests in window.slimelinePage.
(function () {
  'use strict';

  const logic = window.SlimelinePageLogic;
  // Where the game keeps its progress (--data-dir): an IndexedDB-backed folder.
  const SAVE_DIR = '/save';

  const page = {
    startedAt: performance.now(),
    runtimeReadyAt: null,
    firstFrameAt: null,
    frames: 0,
    results: [],
    savesLoaded: false,
    soundUnlocked: false,
    audioContexts: [],
    flusher: null,
  };
  window.slimelinePage = page;

  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const loadingFill = document.getElementById('loading-fill');
  const loadingText = document.getElementById('loading-text');

  function showProblem(text) {
    loading.hidden = true;
    document.getElementById('problem-text').textContent = text;
    document.getElementById('problem').hidden = false;
    console.error(`slimeline: ${text}`);
  }
  document.getElementById('problem-reload').addEventListener('click', () => location.reload());

  // Long presses and right clicks belong to the game, not to a menu.
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  document.addEventListener('gesturestart', (event) => event.preventDefault());

  function hasWebGl2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (error) {
      return false;
    }
  }
  if (!hasWebGl2()) {
    showProblem(
      'This browser cannot draw the game: it needs WebGL 2, which is off or missing here. ' +
        'Try an up-to-date Chrome, Firefox or Safari, or turn on hardware acceleration.',
    );
    return;
  }

  // Browsers keep sound off until the player touches the page. Every AudioContext the game makes
  // (OpenAL makes one) is remembered so the first touch, click or key can start it.
  const NativeAudioContext = window.AudioContext || window.webkitAudioContext;
  if (NativeAudioContext) {
    class TrackedAudioContext extends NativeAudioContext {
      constructor(...options) {
        super(...options);
        page.audioContexts.push(this);
        if (document.hidden) this.suspend();
      }
    }
    window.AudioContext = TrackedAudioContext;
    window.webkitAudioContext = TrackedAudioContext;
  }
  function resumeSound() {
    if (document.hidden) return;
    for (const context of page.audioContexts) {
      if (context.state !== 'running') context.resume().catch(() => {});
    }
  }
  function unlockSound() {
    page.soundUnlocked = true;
    resumeSound();
  }
  for (const type of ['pointerdown', 'touchend', 'mousedown', 'keydown']) {
    window.addEventListener(type, unlockSound, { capture: true, passive: true });
  }

  // Frames as the browser shows them: the game's main loop runs on requestAnimationFrame.
  const nativeAnimationFrame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) =>
    nativeAnimationFrame((time) => {
      callback(time);
      if (page.runtimeReadyAt === null) return;
      page.frames += 1;
      if (page.firstFrameAt === null) {
        page.firstFrameAt = performance.now();
        loading.classList.add('done');
        console.log(`slimeline: first frame ${Math.round(page.firstFrameAt - page.startedAt)} ms after the page started`);
      }
    });

  // The notch and the home bar, in the game's pixels.
  function safeArea() {
    const style = getComputedStyle(document.getElementById('safe-area-probe'));
    return logic.safeAreaArgument(
      parseFloat(style.paddingTop),
      parseFloat(style.paddingBottom),
      window.devicePixelRatio || 1,
    );
  }

  // Read by the game every frame, so the notch follows the phone when it turns.
  function measureSafeArea() {
    const [top, bottom] = safeArea().split(',').map(Number);
    if (window.Module) window.Module.slimelineSafeArea = { top, bottom };
  }
  window.addEventListener('resize', measureSafeArea);
  window.addEventListener('orientationchange', measureSafeArea);

  const query = logic.argumentsFromQuery(location.search);
  for (const warning of query.warnings) console.warn(`slimeline: ${warning}`);

  function mountSaves() {
    const fs = window.Module.FS || window.FS;
    fs.mkdir(SAVE_DIR);
    fs.mount(fs.filesystems.IDBFS, {}, SAVE_DIR);
    page.flusher = logic.createSaveFlusher((done) => fs.syncfs(false, done), {
      log: (text) => console.warn(`slimeline: ${text}`),
      schedule: (fn, ms) => setTimeout(fn, ms),
    });
    // The game starts only once what IndexedDB holds is in the folder: a game that started on an
    // empty folder would save over the player's balance.
    window.Module.addRunDependency('slimeline-saves');
    fs.syncfs(true, (error) => {
      if (error) {
        // Private windows may refuse IndexedDB: play on, with progress for this visit only.
        console.warn(`slimeline: saves: cannot read IndexedDB (${error}); progress lasts this visit only`);
      }
      page.savesLoaded = !error;
      window.Module.removeRunDependency('slimeline-saves');
    });
  }

  function flushSaves() {
    if (page.flusher) page.flusher.request();
  }
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      // The game pauses itself (its window is hidden); the sound stops at once.
      for (const context of page.audioContexts) context.suspend().catch(() => {});
      flushSaves();
    } else if (page.soundUnlocked) {
      resumeSound();
    }
  });
  window.addEventListener('pagehide', flushSaves);

  function showProgress(text) {
    const numbers = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (numbers) {
      const share = Math.min(1, Number(numbers[1]) / Math.max(1, Number(numbers[2])));
      loadingFill.style.width = `${Math.round(share * 100)}%`;
      loadingText.textContent = `Loading… ${Math.round(share * 100)}%`;
    } else if (text) {
      loadingText.textContent = text.startsWith('Running') ? 'Starting…' : 'Loading…';
    }
  }

  window.Module = {
    canvas,
    arguments: [...query.args, '--data-dir', SAVE_DIR, '--safe-area', safeArea()],
    preRun: [mountSaves],
    print(text) {
      console.log(text);
      if (/\bresult=/.test(text)) page.results.push(text);
    },
    printErr(text) {
      console.warn(text);
    },
    setStatus: showProgress,
    onRuntimeInitialized() {
      page.runtimeReadyAt = performance.now();
      loadingFill.style.width = '100%';
    },
    onAbort(what) {
      const reason = what ? ` (${what})` : '';
      showProblem(`The game stopped with an error${reason}. Reloading the page starts it again; your saved progress is kept.`);
    },
    // Called by the game after each save has landed in the folder.
    slimelineSaved: flushSaves,
  };

  measureSafeArea();

  const script = document.createElement('script');
  script.src = 'slimeline.js';
  script.async = true;
  script.onerror = () =>
    showProblem('The game could not be loaded (slimeline.js). Check the connection and try again.');
  document.body.appendChild(script);
})();

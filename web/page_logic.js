// The page's decisions that need no browser: which game flags a URL asks for, the safe area in
// the game's pixels, and how saves are flushed to IndexedDB. Loaded by the page as a plain script
// and by the browser tests' unit tests through require().
(function (root) {
  'use strict';

  // The game's flags that make sense in a page, by the query key that asks for them. The rest
  // (files, windows, headless runs) have no meaning there.
  const PAGE_OPTIONS = {
    level: { flag: '--level', value: 'whole' },
    seed: { flag: '--seed', value: 'whole' },
    fps: { flag: '--fps', value: 'switch' },
    'debug-keys': { flag: '--debug-keys', value: 'switch' },
  };

  // `search` is location.search ("?level=3&fps"). Returns the game's arguments and one warning
  // for each key that was ignored, naming the key and what was expected.
  function argumentsFromQuery(search) {
    const args = [];
    const warnings = [];
    const query = new URLSearchParams(search || '');
    for (const [key, text] of query) {
      const option = Object.prototype.hasOwnProperty.call(PAGE_OPTIONS, key)
        ? PAGE_OPTIONS[key]
        : null;
      if (!option) {
        warnings.push(
          `page option "${key}" ignored: not one of ${Object.keys(PAGE_OPTIONS).join(', ')}`,
        );
        continue;
      }
      if (option.value === 'switch') {
        if (text === '' || text === '1' || text === 'on' || text === 'true') {
          args.push(option.flag);
        } else if (!(text === '0' || text === 'off' || text === 'false')) {
          warnings.push(`page option "${key}=${text}" ignored: expected on or off`);
        }
        continue;
      }
      // Whole numbers only: the game's own checks give the range, and a "3abc" that the game
      // would refuse must not stop the page from starting.
      if (!/^[0-9]{1,19}$/.test(text)) {
        warnings.push(`page option "${key}=${text}" ignored: expected a whole number`);
        continue;
      }
      args.push(option.flag, text);
    }
    return { args, warnings };
  }

  // The safe-area insets in CSS pixels as the game's --safe-area "TOP,BOTTOM" in drawable pixels.
  function safeAreaArgument(topCss, bottomCss, pixelRatio) {
    const ratio = Number.isFinite(pixelRatio) && pixelRatio > 0 ? pixelRatio : 1;
    const pixels = (css) => (Number.isFinite(css) && css > 0 ? Math.round(css * ratio) : 0);
    return `${pixels(topCss)},${pixels(bottomCss)}`;
  }

  // Flushes the saves folder to IndexedDB, one flush at a time: a request during a flush queues
  // exactly one more (it will carry every write made before it starts). A flush that fails is
  // logged and tried again later; what IndexedDB already holds is untouched by a failed one,
  // because each flush is written in one IndexedDB transaction that lands whole or not at all.
  // `syncfs(callback)` runs one flush; `schedule(fn, ms)` is setTimeout.
  function createSaveFlusher(syncfs, { log, schedule, retryMs = 1000, maxRetryMs = 30000 } = {}) {
    let running = false;
    let queued = false;
    let retryDelay = retryMs;
    let retryPending = false;
    const state = { flushes: 0, failures: 0 };

    function start() {
      running = true;
      queued = false;
      state.flushes += 1;
      syncfs((error) => {
        running = false;
        if (error) {
          state.failures += 1;
          if (log) log(`saves: flush to IndexedDB failed (${error}); trying again in ${retryDelay} ms`);
          if (!retryPending) {
            retryPending = true;
            const delay = retryDelay;
            retryDelay = Math.min(retryDelay * 2, maxRetryMs);
            schedule(() => {
              retryPending = false;
              request();
            }, delay);
          }
        } else {
          retryDelay = retryMs;
        }
        if (queued) start();
      });
    }

    function request() {
      if (running) {
        queued = true;
        return;
      }
      start();
    }

    return {
      request,
      busy: () => running,
      state,
    };
  }

  const api = { PAGE_OPTIONS, argumentsFromQuery, safeAreaArgument, createSaveFlusher };
  if (typeof module === 'object' && module.exports) {
    module.exports = api;
  } else {
    root.SlimelinePageLogic = api;
  }
})(typeof self !== 'undefined' ? self : this);

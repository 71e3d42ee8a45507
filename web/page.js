// The game's page (put inline into index.html by web/pack.js, after the manifest it wrote):
// - checks that the browser can run the game at all (WebAssembly, WebGL);
// - downloads the program and the core package with one loading bar over every byte, retrying
//   a dropped or failed download twice, and checks each file's size and SHA-256 against the
//   manifest;
// - makes this tab the one that owns the saves (a Web Lock): a second tab says the game is open
//   in another one and offers to play here, and the first then saves, stops and says so;
// - starts the game, hides the bar at the first frame the player sees, fetches later packages
//   when the game asks for them, and silences the game while the tab is hidden.
// Every failure of the load ends in one message with "Try again"; nothing later replaces it.
(function () {
  'use strict';
  var manifest = window.KESTRUNE_MANIFEST;
  var byId = function (id) { return document.getElementById(id); };
  var canvas = byId('canvas');
  var loading = byId('loading');
  var progress = byId('progress');
  var status = byId('status');
  var started = performance.now();
  // What the page knows, for the browser test and a curious developer.
  var page = window.kestrune = {
    state: 'loading',  // loading, waiting (another tab owns the saves), running, stopped, failed
    failure: null,
    firstFrameMs: null,
    savesWritten: 0,
    savesKept: true,
    packagesFetched: [],
  };

  var TEXTS = {
    download: 'The game could not be downloaded. Please check your connection and try again.',
    damaged: 'Part of the game arrived damaged. Please try again.',
    wasm: 'This browser cannot run WebAssembly, which the game needs. Please open the page in a current ' +
          'version of Firefox, Chrome, Edge or Safari.',
    webgl: 'This browser has WebGL switched off or cannot use the graphics card, and the game draws with ' +
           'WebGL. Please switch on hardware acceleration or try another browser.',
    memory: 'The game ran out of memory. Closing other tabs or programs may help; then try again.',
    stopped: 'The game stopped because of an error. Please try again.',
    otherTab: 'The game is open in another tab. Play here instead? The other tab saves and stops.',
    handedOver: 'The game is now open in another tab, so this one has stopped. Your progress is saved.',
    noSaves: 'This browser does not let the game store anything, so your progress will not be kept ' +
             'after you close the page.',
    later: 'Part of the game could not be downloaded; it is tried again when it is needed.',
  };

  function showMessage(text, label, action) {
    loading.hidden = true;
    byId('message-text').textContent = text;
    var button = byId('message-button');
    button.textContent = label;
    button.onclick = action;
    byId('message').hidden = false;
    button.focus();
  }
  function showLoading(text) {
    byId('message').hidden = true;
    loading.hidden = false;
    status.textContent = text;
  }
  function notice(text) {
    byId('notice-text').textContent = text;
    byId('notice-button').onclick = function () { byId('notice').hidden = true; };
    byId('notice').hidden = false;
  }

  var downloads = typeof AbortController === 'function' ? new AbortController() : null;

  // The one end of a failed load: the message and its button, and nothing after it.
  function fail(kind, detail) {
    if (page.failure) return;
    page.failure = kind;
    page.state = 'failed';
    if (detail) console.warn('Kestrune: ' + kind + ': ' + detail);
    if (downloads) downloads.abort();
    halt();
    showMessage(TEXTS[kind] || TEXTS.stopped, 'Try again', function () { location.reload(); });
  }
  function failureOf(error) {
    var text = String(error && (error.message || error));
    if (error && error.damaged) return 'damaged';
    if (/out of memory|enlarge memory|could not allocate|bad_alloc|Out of bounds memory/i.test(text)) return 'memory';
    return 'stopped';
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('wasm');
    return;
  }
  var probe = document.createElement('canvas');
  if (!(probe.getContext('webgl') || probe.getContext('experimental-webgl'))) {
    fail('webgl');
    return;
  }

  // ---- downloads --------------------------------------------------------------------------
  var wait = function (ms) { return new Promise(function (r) { setTimeout(r, ms); }); };
  function damaged(text) {
    var e = new Error(text);
    e.damaged = true;
    return e;
  }
  function hex(buffer) {
    return Array.prototype.map.call(new Uint8Array(buffer), function (b) { return (b + 256).toString(16).slice(1); }).join('');
  }
  function check(file, body, got) {
    if (got !== file.size) throw damaged(file.url + ': ' + got + ' of ' + file.size + ' bytes arrived');
    // Outside a secure context there is no digest to be had; the size is what can be checked.
    if (!(window.crypto && crypto.subtle)) return body;
    return crypto.subtle.digest('SHA-256', body).then(function (d) {
      if (hex(d) !== file.sha256) throw damaged(file.url + ': its contents are not the ones published');
      return body;
    });
  }
  // Fetches one file of the manifest whole, reporting each piece to onBytes (a failed attempt
  // takes its bytes back). Up to three attempts, two seconds apart at most; a file the server
  // does not have (404, 410) is not asked for again.
  function download(file, onBytes) {
    var attempt = 0;
    function once() {
      ++attempt;
      var got = 0;
      return fetch(file.url, downloads ? { signal: downloads.signal } : {}).then(function (response) {
        if (!response.ok) {
          var e = new Error(file.url + ': HTTP ' + response.status);
          e.permanent = response.status === 404 || response.status === 410;
          throw e;
        }
        var body = new Uint8Array(file.size);
        var reader = response.body.getReader();
        function pump() {
          return reader.read().then(function (chunk) {
            if (chunk.done) return;
            if (got + chunk.value.length > file.size) throw damaged(file.url + ': longer than published');
            body.set(chunk.value, got);
            got += chunk.value.length;
            onBytes(chunk.value.length);
            return pump();
          });
        }
        return pump().then(function () { return check(file, body, got); });
      }).catch(function (e) {
        onBytes(-got);
        if (page.failure || (e && e.name === 'AbortError') || e.permanent || attempt >= 3) throw e;
        return wait(attempt * 700).then(once);
      });
    }
    return once();
  }

  var core = manifest.packages.filter(function (p) { return p.name === 'core'; })[0];
  var later = manifest.packages.filter(function (p) { return p !== core; });
  var firstVisit = [manifest.program.js, manifest.program.wasm, core];
  var total = firstVisit.reduce(function (n, f) { return n + f.size; }, 0);
  var received = 0;
  function counted(n) {
    received += n;
    if (page.state === 'loading') progress.style.width = (100 * Math.min(1, received / total)).toFixed(1) + '%';
  }

  // ---- the saves' owner ---------------------------------------------------------------------
  var LOCK = 'kestrune-saves';
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(LOCK) : null;
  var saves = { owned: false, release: null };
  // Asks for the lock; resolves true once it is held (false when `options.ifAvailable` and it is
  // not). A lock taken from us by force means another tab plays now: stop at once.
  function hold(options) {
    return new Promise(function (resolve, reject) {
      navigator.locks.request(LOCK, options, function (lock) {
        if (!lock) {
          resolve(false);
          return undefined;
        }
        saves.owned = true;
        resolve(true);
        return new Promise(function (release) { saves.release = release; });
      }).catch(function (e) {
        if (saves.owned) {
          saves.owned = false;
          handedOver(false);
        } else {
          reject(e);
        }
      });
    });
  }
  // Resolves once this tab owns the saves.
  function claimSaves() {
    if (!(navigator.locks && navigator.locks.request)) return Promise.resolve();  // no way to tell: one tab
    return hold({ ifAvailable: true }).then(function (got) {
      if (got) return undefined;
      if (sessionStorage.getItem('kestrune-take-over')) {
        sessionStorage.removeItem('kestrune-take-over');
        return takeOver();
      }
      page.state = 'waiting';
      return new Promise(function (resolve) {
        showMessage(TEXTS.otherTab, 'Play here', function () {
          showLoading('Taking over from the other tab…');
          takeOver().then(resolve);
        });
      });
    });
  }
  // The owner is asked to save and let go; one that cannot answer (a frozen or hung tab) has
  // the lock taken from it after a few seconds.
  function takeOver() {
    var asked = typeof AbortController === 'function' ? new AbortController() : null;
    if (channel) channel.postMessage({ kind: 'take-over' });
    var polite = hold(asked ? { signal: asked.signal } : {});
    var forced = wait(5000).then(function () {
      if (saves.owned) return true;
      if (asked) asked.abort();
      return hold({ steal: true });
    });
    return Promise.race([polite.catch(function () { return forced; }), forced]).then(function () {
      if (page.state === 'waiting') page.state = 'loading';
      if (!page.failure) showLoading('Loading…');
    });
  }
  if (channel) {
    channel.onmessage = function (e) {
      if (e.data && e.data.kind === 'take-over' && saves.owned) {
        stopGame(function () {
          saves.owned = false;
          if (saves.release) saves.release();
          handedOver(true);
        });
      }
    };
  }
  function handedOver(saved) {
    if (!saved) halt();
    if (page.failure) return;
    page.state = 'stopped';
    showMessage(TEXTS.handedOver, 'Play here', function () {
      sessionStorage.setItem('kestrune-take-over', '1');
      location.reload();
    });
  }

  // ---- the running game ---------------------------------------------------------------------
  var game = null;  // the module, once it runs
  function audio() { return game && game.SDL2 && game.SDL2.audioContext; }
  function silence(on) {
    var context = audio();
    if (!context) return;
    if (on) context.suspend();
    else if (page.state === 'running') context.resume();
  }
  // Stops the frames and the sound where the game can no longer go on (a failure, another tab).
  function halt() {
    if (!game) return;
    try {
      if (game.calledRun && game._kestrune_page_stop) game._kestrune_page_stop(0);
    } catch (e) {}
    silence(true);
  }
  // Saves, writes the saves to IndexedDB and stops; then `done`.
  function stopGame(done) {
    if (!game || !game.calledRun) {
      page.state = 'stopped';
      done();
      return;
    }
    page.state = 'stopped';
    try {
      game._kestrune_page_stop(1);
    } catch (e) {}
    silence(true);
    game.kestruneSyncSaves(done, true);
  }
  function pageHidden() {
    if (game && game.calledRun && page.state === 'running' && game._kestrune_page_hidden) game._kestrune_page_hidden();
  }
  document.addEventListener('visibilitychange', function () {
    var hidden = document.visibilityState === 'hidden';
    if (hidden) pageHidden();
    silence(hidden);
  });
  window.addEventListener('pagehide', pageHidden);

  // A later package, when the game first wants one of its files: fetched, checked and written
  // into the game's files, then the game is told. A failure is reported to the game, which asks
  // again when it next needs the files.
  function fetchPackage(name) {
    var pkg = later.filter(function (p) { return p.name === name; })[0];
    if (!pkg) return;
    // Asked for before the first frame too (the next track of music): any time until the
    // game stops.
    var alive = function () { return !page.failure && page.state !== 'stopped'; };
    download(pkg, function () {}).then(function (bytes) {
      if (!alive()) return;
      game.kestruneUnpack(bytes, pkg.files);
      page.packagesFetched.push(name);
      game.ccall('kestrune_package_arrived', null, ['string'], [name]);
    }, function (e) {
      if (!alive()) return;
      console.warn('Kestrune: ' + e.message);
      notice(TEXTS.later);
      game.ccall('kestrune_package_failed', null, ['string'], [name]);
    });
  }

  function boot(parts) {
    if (page.failure || page.state !== 'loading') return;
    status.textContent = 'Starting…';
    game = window.Module = {
      canvas: canvas,
      wasmBinary: parts[1],
      kestruneCore: { bytes: parts[2], files: core.files },
      kestruneLater: later.map(function (p) { return { name: p.name, files: p.files }; }),
      kestruneFetchPackage: fetchPackage,
      print: function (text) { console.log(text); },
      // The game's own log goes to standard error; only its "[error]" lines are errors.
      printErr: function (text) { (/^\[error\]/.test(text) ? console.error : console.log)(text); },
      onAbort: function (what) { fail(failureOf(what), String(what)); },
      // The game's first frame that shows more than a flat fill, with its pictures there.
      kestruneFirstFrame: function () {
        if (page.failure) return;
        page.firstFrameMs = performance.now() - started;
        page.state = 'running';
        loading.hidden = true;
        canvas.focus();
      },
      // main returned without starting its frames: the game could not start.
      kestruneNotStarted: function () { fail('stopped', 'the game did not start'); },
      kestruneSavesUnavailable: function (why) {
        page.savesKept = false;
        console.warn('Kestrune: saves are not kept: ' + why);
        notice(TEXTS.noSaves);
      },
      onSavesWritten: function () { page.savesWritten++; },
    };
    var script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([parts[0]], { type: 'text/javascript' }));
    script.onerror = function () { fail('damaged', 'the program did not load'); };
    document.body.appendChild(script);
  }
  window.addEventListener('error', function (e) { if (game) fail(failureOf(e.error || e.message), e.message); });
  window.addEventListener('unhandledrejection', function (e) { if (game) fail(failureOf(e.reason), String(e.reason)); });
  canvas.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();
    fail('webgl', 'the WebGL context was lost');
  });

  Promise.all(firstVisit.map(function (f) { return download(f, counted); }).concat([claimSaves()])).then(boot, function (e) {
    fail(e && e.damaged ? 'damaged' : 'download', e && e.message);
  });
})();

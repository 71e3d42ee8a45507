// The game's page: checks that the browser can run it, shows a loading bar while the program and
// its data download, starts the game in the canvas and hides the bar at its first frame.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var progress = document.getElementById('progress');
  var status = document.getElementById('status');

  function unsupported(text) {
    loading.hidden = true;
    canvas.hidden = true;
    document.getElementById('unsupported-text').textContent = text;
    document.getElementById('unsupported').hidden = false;
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    unsupported('This browser cannot run WebAssembly, which the game needs. ' +
                'Please open the page in a current version of Firefox, Chrome, Edge or Safari.');
    return;
  }
  var probe = document.createElement('canvas');
  if (!(probe.getContext('webgl') || probe.getContext('experimental-webgl'))) {
    unsupported('This browser has WebGL switched off or cannot use the graphics card, and the game ' +
                'draws with WebGL. Please switch on hardware acceleration or try another browser.');
    return;
  }

  if (!window.crossOriginIsolated || typeof SharedArrayBuffer !== 'function') {
    unsupported('The game runs its helpers on threads, which the browser allows only on pages served ' +
                'with cross-origin isolation. Please open it from a server that sends the ' +
                'Cross-Origin-Opener-Policy and Cross-Origin-Embedder-Policy headers (scripts/web --serve does).');
    return;
  }

  var started = performance.now();
  window.kestrune = { firstFrameMs: null, savesWritten: 0 };
  window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    // The game's own log goes to standard error; only its "[error]" lines are errors.
    printErr: function (text) { (/^\[error\]/.test(text) ? console.error : console.log)(text); },
    setStatus: function (text) {
      // Emscripten reports "Downloading data... (done/total)".
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) {
        progress.style.width = Math.round(100 * Number(m[1]) / Math.max(1, Number(m[2]))) + '%';
        status.textContent = 'Loading…';
      } else if (text) {
        status.textContent = text.replace(/\.\.\./g, '…');
      }
    },
    monitorRunDependencies: function (left) {
      if (left === 0) { progress.style.width = '100%'; status.textContent = 'Starting…'; }
    },
    kestruneFirstFrame: function () {
      window.kestrune.firstFrameMs = performance.now() - started;
      loading.hidden = true;
      canvas.focus();
    },
    onSavesWritten: function () { window.kestrune.savesWritten++; },
    onAbort: function (what) { loading.hidden = false; status.textContent = 'The game stopped: ' + what; }
  };
  canvas.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();
    status.textContent = 'The graphics were lost; please reload the page.';
    loading.hidden = false;
  });

  // Leaving the page is the game going to the background: it saves, and the save reaches
  // IndexedDB before the tab is gone.
  function hidden() {
    if (window.Module && Module.calledRun && Module._kestrune_page_hidden) Module._kestrune_page_hidden();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') hidden();
  });
  window.addEventListener('pagehide', hidden);

  var script = document.createElement('script');
  script.src = 'kestrune.js';
  script.onerror = function () { status.textContent = 'The game could not be downloaded.'; };
  document.body.appendChild(script);
})();

// Runs inside the game's module before main() (emcc --pre-js). The page (web/page.js) hands over
// the core package it downloaded and the table of the later ones:
// - the core package's files are written into the in-memory file system (/Assets/...);
// - every file of a later package exists as an empty placeholder until its package arrives
//   (folder listings see it), and /web/later.json tells the game which ones they are and the
//   pictures' sizes (engine/backends/sdl/SdlPlatformWeb.cpp reads it);
// - the data folder /save is an IndexedDB-backed file system, read in before the game starts
//   (main waits for it) and written back whenever the game asks (after every save, when the
//   page is hidden, and a last time when another tab takes over). Without IndexedDB it stays
//   in memory and the page tells the player.
Module['kestruneUnpack'] = function (bytes, files) {
  files.forEach(function (f) {
    var file = '/' + f[0];
    FS.mkdirTree(file.slice(0, file.lastIndexOf('/')));
    FS.writeFile(file, bytes.subarray(f[1], f[1] + f[2]));
  });
};

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var core = Module['kestruneCore'];
  if (core) Module['kestruneUnpack'](core.bytes, core.files);
  Module['kestruneCore'] = null;  // the bytes now live in the file system
  var later = Module['kestruneLater'] || [];
  var empty = new Uint8Array(0);
  later.forEach(function (p) {
    p.files.forEach(function (f) {
      var file = '/' + f[0];
      FS.mkdirTree(file.slice(0, file.lastIndexOf('/')));
      FS.writeFile(file, empty);
    });
  });
  FS.mkdirTree('/web');
  FS.writeFile('/web/later.json', JSON.stringify(later.map(function (p) {
    return { package: p.name, files: p.files.map(function (f) { return [f[0], f[3] || 0, f[4] || 0]; }) };
  })));

  FS.mkdir('/save');
  ENV['KESTRUNE_DATA_DIR'] = '/save';
  Module['kestruneSavesKept'] = typeof indexedDB === 'object' && indexedDB !== null;
  if (!Module['kestruneSavesKept']) {
    if (Module['kestruneSavesUnavailable']) Module['kestruneSavesUnavailable']('this browser has no IndexedDB');
    return;
  }
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('kestrune-saves');
  FS.syncfs(true, function (err) {
    if (err) {
      Module['kestruneSavesKept'] = false;
      if (Module['kestruneSavesUnavailable']) Module['kestruneSavesUnavailable'](String(err));
    }
    removeRunDependency('kestrune-saves');
  });
});

// main returned without starting its frames (no window, no WebGL context): the page says so.
Module['postRun'] = Module['postRun'] || [];
Module['postRun'].push(function () {
  if (!Module['kestruneLooping'] && Module['kestruneNotStarted']) Module['kestruneNotStarted']();
});

// One write-back at a time; a request during a write runs once it is done. `done` is called
// when what the game had written by then is in IndexedDB; `last` ends the writing for good
// after one more write (this tab no longer owns the saves: its files must never overwrite
// another tab's).
(function () {
  var busy = false, again = false, lastWanted = false, closed = false, waiting = [];
  function run() {
    busy = true;
    again = false;
    if (lastWanted) closed = true;
    var callbacks = waiting.splice(0);
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.warn('Kestrune: the game could not be saved to IndexedDB:', err);
      if (Module['onSavesWritten']) Module['onSavesWritten']();
      callbacks.forEach(function (f) { f(); });
      if (again && !closed) run();
      else waiting.splice(0).forEach(function (f) { f(); });
    });
  }
  Module['kestruneSyncSaves'] = function (done, last) {
    if (done) waiting.push(done);
    if (last) lastWanted = true;
    if (closed || !Module['kestruneSavesKept']) {
      if (lastWanted) closed = true;
      waiting.splice(0).forEach(function (f) { f(); });
      return;
    }
    if (busy) again = true;
    else run();
  };
})();

// Runs inside the game's module before main(): saves in IndexedDB. The data folder /save is an
// IndexedDB-backed file system, read in before the game starts (main waits for it), and written
// back whenever the game asks (after every save, and when the page is hidden).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  ENV['KESTRUNE_DATA_DIR'] = '/save';
  addRunDependency('kestrune-saves');
  FS.syncfs(true, function (err) {
    if (err) console.warn('Kestrune: saved games could not be read from IndexedDB:', err);
    removeRunDependency('kestrune-saves');
  });
});

// One write-back at a time; a request during a write runs once it is done.
(function () {
  var busy = false, again = false;
  Module['kestruneSyncSaves'] = function () {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.warn('Kestrune: the game could not be saved to IndexedDB:', err);
      if (Module['onSavesWritten']) Module['onSavesWritten']();
      if (again) { again = false; Module['kestruneSyncSaves'](); }
    });
  };
})();

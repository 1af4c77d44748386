// Runs inside the game's module before main: the user's files live in the
// browser's IndexedDB (emscripten's IDBFS), read in before the game starts and
// written back whenever the game saves.
var rauchwegHome = '/home/web_user';

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  Module['rauchwegFS'] = FS;  // for the page's tests
  // The game's language is the page's, which follows the browser's.
  if (Module['rauchwegLang']) ENV['LANG'] = Module['rauchwegLang'];
  FS.mkdirTree(rauchwegHome);
  FS.mount(IDBFS, {}, rauchwegHome);
  addRunDependency('rauchweg-storage');
  FS.syncfs(true, function (err) {
    // Without storage (private windows may refuse it) the game still runs,
    // it only forgets on reload.
    if (err) {
      console.warn('Rauchweg: storage not readable: ' + err);
      if (Module['rauchwegNotice'])
        Module['rauchwegNotice'](Module['rauchwegNoStorage']);
    }
    removeRunDependency('rauchweg-storage');
  });
});

// Writes to storage are queued: one runs at a time, and a save made during
// one starts another once it is done, so the last state always lands.
Module['rauchwegStored'] = 0;  // writes finished, for the page and its tests
(function () {
  var running = false, again = false;
  function run() {
    running = true;
    again = false;
    FS.syncfs(false, function (err) {
      if (err) {
        console.warn('Rauchweg: cannot write to storage: ' + err);
        if (Module['rauchwegNotice'])
          Module['rauchwegNotice'](Module['rauchwegSaveFailed'] + err);
      }
      running = false;
      Module['rauchwegStored']++;
      if (again) run();
    });
  }
  Module['rauchwegPersist'] = function () {
    if (running) again = true;
    else run();
  };
})();

// The folder the game lists custom levels from, for the page's level button.
Module['rauchwegAddLevel'] = function (name, bytes) {
  var dir = rauchwegHome + '/.local/share/rauchweg/levels';
  FS.mkdirTree(dir);
  FS.writeFile(dir + '/' + name, bytes);
  Module['rauchwegPersist']();
};

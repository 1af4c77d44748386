// Runs inside the game's module before main: the user's files live in the
// browser's IndexedDB (emscripten's IDBFS), read in before the game starts and
// written back whenever the game saves.
var rauchwegHome = '/home/web_user';
// The page's words in the page's language (index.html's t).
function t(text) { return Module['rauchwegT'] ? Module['rauchwegT'](text) : text; }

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
      // The page has said it already when the browser blocks the site's data.
      if (Module['rauchwegNotice'] && !Module['rauchwegUnkept'])
        Module['rauchwegNotice'](t('Der Browser gibt dem Spiel keinen Speicher: Highscores und ' +
          'geladene Level gehen beim Neuladen verloren.'));
    }
    // The settings are in: the page takes the game's language from them.
    if (Module['rauchwegOnStore']) Module['rauchwegOnStore']();
    removeRunDependency('rauchweg-storage');
  });
});

// Writes to storage are queued: one runs at a time, and a save made during
// one starts another once it is done, so the last state always lands.
Module['rauchwegStored'] = 0;  // writes finished, for the page and its tests
(function () {
  var running = false, again = false;
  function run() {
    running = Module['rauchwegWriting'] = true;
    again = false;
    FS.syncfs(false, function (err) {
      if (err) {
        console.warn('Rauchweg: cannot write to storage: ' + err);
        if (Module['rauchwegNotice'])
          Module['rauchwegNotice'](t('Speichern im Browser ist fehlgeschlagen: ') + err);
      }
      running = false;
      Module['rauchwegStored']++;
      if (again) run();
      else Module['rauchwegWriting'] = false;
    });
  }
  Module['rauchwegPersist'] = function () {
    // A save of the settings may have switched the language.
    if (Module['rauchwegOnStore']) Module['rauchwegOnStore']();
    if (Module['rauchwegUnkept']) {
      Module['rauchwegStored']++;  // nothing to write to: done at once
      return;
    }
    if (running) again = true;
    else run();
  };
})();

// The game's level list and the check of an upload, for the page's list.
Module['rauchwegLevels'] = function () {
  return UTF8ToString(Module['_rw_web_levels']());
};
// "" for a sound level file, or why it is none.
Module['rauchwegCheckLevel'] = function (bytes) {
  FS.writeFile('/tmp/rauchweg-upload', bytes);
  var answer = UTF8ToString(Module['_rw_web_upload_code']());
  return answer[0] === '!' ? answer.slice(1) : '';
};

// The folder the game lists custom levels from, for the page's level button.
Module['rauchwegAddLevel'] = function (name, bytes) {
  var dir = rauchwegHome + '/.local/share/rauchweg/levels';
  FS.mkdirTree(dir);
  FS.writeFile(dir + '/' + name, bytes);
  Module['rauchwegPersist']();
};

// Functions of emscripten's own script library that SDL's audio for the
// browser calls without saying so; a function of ours names them, so the
// linker keeps them.
mergeInto(LibraryManager.library, {
  rw_web_library__deps: ['$autoResumeAudioContext', '$dynCall'],
  rw_web_library: function () {},
});

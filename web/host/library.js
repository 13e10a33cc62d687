// JavaScript the game's wasm needs from emscripten's own library. SDL's
// audio calls autoResumeAudioContext (the browser's audio starts at the first
// gesture) and dynCall without declaring them, so they are pulled in here.
mergeInto(LibraryManager.library, {
  coralnest_keep_sdl_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  coralnest_keep_sdl_audio_helpers: function() {},
});

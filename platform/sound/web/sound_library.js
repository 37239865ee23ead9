// What the page's sound backend (web_sound.cpp) asks of the page's player (audio.js): one
// tune and one effect at a time. The player object is the page's (Module.page.audio) and
// outlives the program, so the sound stays unlocked across a new start.
mergeInto(LibraryManager.library, {
  // A file of the packed data folder, or null when it is missing.
  /** @param {string} name */
  $zxRead: function (name) {
    try {
      return FS.readFile(name);
    } catch (e) {
      return null;
    }
  },
  // The tunes are not in the packed data: the page fetches them beside itself.
  zx_music_open: function (path) {
    Module['page'].audio.musicOpen(UTF8ToString(path));
    return 1;
  },
  zx_music_play: function () { Module['page'].audio.musicPlay(); },
  zx_music_stop: function () { Module['page'].audio.musicStop(); },
  zx_music_close: function () { Module['page'].audio.musicClose(); },
  zx_music_mode: function () { return Module['page'].audio.musicMode(); },
  zx_effect_play__deps: ['$zxRead'],
  zx_effect_play: function (path, loop) {
    var name = UTF8ToString(path);
    var bytes = zxRead(name);
    if (!bytes) {
      Module['page'].audio.effectStop();
      return 0;
    }
    return Module['page'].audio.effectPlay(name, bytes, loop != 0);
  },
});

// What the web host asks of the page: the picture, the caption, music and effects, and the
// end of a run. The page object (web/page.js) is handed to the module as Module.page and
// outlives it, so the sound stays unlocked across a new start.
mergeInto(LibraryManager.library, {
  zx_present: function (rgba, width, height) {
    Module['page'].present(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
  },
  zx_set_caption: function (caption) {
    document.title = UTF8ToString(caption);
  },
  // A file of the packed data folder, or null when it is missing.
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
  // Never wakes: the run is over, and the page may start a fresh one.
  zx_stopped: function (status, message) {
    var text = UTF8ToString(message);
    return Asyncify.handleSleep(function () {
      Module['page'].stopped(status, text);
    });
  },
});

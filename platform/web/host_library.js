// What the web host asks of the page: the picture, the caption, the sleep, the clipboard,
// the game's rules the page keeps too, and the end of a run. (Sound and gamepads: their own
// libraries beside their backends.) The page object (web/page.js) is handed to the module as Module.page and
// outlives it, so the sound stays unlocked across a new start.
mergeInto(LibraryManager.library, {
  // The picture's pixels stay where they are in the game's memory: one ImageData over them
  // serves every frame, made anew only when they move or the memory grows.
  $zxPicture: { image: null, at: 0 },
  zx_present__deps: ['$zxPicture'],
  zx_present: function (rgba, width, height, top, rows) {
    var image = zxPicture.image;
    if (!image || zxPicture.at !== rgba || image.data.buffer !== HEAPU8.buffer || image.width !== width || image.height !== height) {
      image = zxPicture.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
      zxPicture.at = rgba;
    }
    Module['page'].present(image, top, rows);
  },
  zx_set_caption: function (caption) {
    document.title = UTF8ToString(caption);
  },
  // The game's rules that the page's own scripts follow, so that they are written once.
  zx_page_rules: function (json) {
    Module['page'].rules(JSON.parse(UTF8ToString(json)));
  },
  // A sleep that a page handler may cut short (zx_wake), so a wait for a key or for the
  // area select's next change ends as soon as there is one, without polling.
  $zxSleeper: { wake: null },
  zx_sleep__deps: ['$zxSleeper'],
  zx_sleep: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['page'].gameSleeps(ms);
      var timer = 0;
      var done = function () {
        if (zxSleeper.wake !== done) return;
        zxSleeper.wake = null;
        clearTimeout(timer);
        wakeUp();
      };
      zxSleeper.wake = done;
      timer = setTimeout(done, ms);
    });
  },
  // The game's other sleep (emscripten_sleep) is about to start.
  zx_sleeping: function (ms) {
    Module['page'].gameSleeps(ms);
  },
  // The game is checking a replay file it was handed: the page says how far, and runs until
  // its next turn. A run the page has replaced meanwhile (another file opened) never wakes.
  zx_replay_checking: function (done, total) {
    Module['quit'] = Module['quit'] || function () { ABORT = true; };
    return Asyncify.handleSleep(function (wakeUp) {
      // (Here, not above: the program calls the import again as it resumes.)
      Module['page'].replayChecking(done, total);
      Module['page'].gameSleeps(0);  // a turn only: no room for the page's heavier work
      // A message rather than a timer: no timer's least wait, nor a hidden tab's second.
      var channel = new MessageChannel();
      channel.port1.onmessage = function () {
        channel.port1.close();
        if (!ABORT) wakeUp();
      };
      channel.port2.postMessage(0);
    });
  },
  zx_wake__deps: ['$zxSleeper'],
  zx_wake: function () {
    // Called from a handler inside the module: the sleeper resumes once the handler returns.
    var wake = zxSleeper.wake;
    if (wake) Promise.resolve().then(wake);
  },
  // The clipboard through the page's copy, cut and paste events: Ctrl+C, Ctrl+X and Ctrl+V
  // (or the browser's menu) reach the open area select without asking for a permission.
  $zxClipboard: { listeners: [] },
  zx_page_hooks__deps: ['$zxClipboard', '$JSEvents', 'malloc', 'free'],
  zx_page_hooks: function () {
    /** @param {ClipboardEvent} e */
    var paste = function (e) {
      var text = e.clipboardData ? e.clipboardData.getData('text/plain') : '';
      var size = lengthBytesUTF8(text) + 1;
      var at = _malloc(size);
      if (!at) return;
      stringToUTF8(text, at, size);
      if (_zx_dialog_paste(at)) e.preventDefault();
      _free(at);
    };
    /** @param {number} cut */
    var copy = function (cut) {
      return /** @param {ClipboardEvent} e */ function (e) {
        var at = _zx_dialog_copy(cut);
        if (!at || !e.clipboardData) return;
        e.clipboardData.setData('text/plain', UTF8ToString(at));
        e.preventDefault();
      };
    };
    zxClipboard.listeners = [['paste', paste], ['copy', copy(0)], ['cut', copy(1)]];
    zxClipboard.listeners.forEach(function (l) { window.addEventListener(l[0], l[1]); });
    // The page starts another game (a recording, a replay) while this one runs: this one
    // lets go of the page and never wakes again.
    Module['quit'] = function () {
      zxClipboard.listeners.forEach(function (l) { window.removeEventListener(l[0], l[1]); });
      zxClipboard.listeners = [];
      JSEvents.removeAllEventListeners();
      ABORT = true;
    };
  },
  zx_sound_toggle: function () { Module['page'].toggleSound(); },
  // The game read an arrow down: the page's touch steering counts the ship's step.
  zx_key_taken: function (vk) { Module['page'].keyTaken(vk); },
  // The area select opened, changed or closed: the page's field for a phone's keyboard follows.
  zx_dialog_shown: function (open, text) {
    Module['page'].answerField(open != 0, UTF8ToString(text));
  },
  // Never wakes: the run is over, and the page may start a fresh one. The page tells every end
  // alike, whatever the game's status.
  zx_stopped__deps: ['$zxClipboard'],
  zx_stopped: function (_status, message) {
    var text = UTF8ToString(message);
    Module['quit'] = null;
    zxClipboard.listeners.forEach(function (l) { window.removeEventListener(l[0], l[1]); });
    zxClipboard.listeners = [];
    return Asyncify.handleSleep(function () {
      Module['page'].stopped(text);
    });
  },
});

// The gamepads as the web host reads them, through the browser's gamepad interface.
mergeInto(LibraryManager.library, {
  // Gamepads in the browser's "standard" layout; others have no known meaning and read as
  // nothing pressed.
  // Read only once the browser has told of one: no pad, no reading. The browser polls for
  // pads as long as the page listens for them (about 1 % of a core, outside the page).
  zx_pad_count: function () {
    if (!Module['page'].padsConnected) return 0;
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    return pads ? pads.length : 0;
  },
  zx_pad_read: function (index, buttons, count, axes) {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var pad = pads && pads[index];
    if (!pad || !pad.connected || pad.mapping !== 'standard') return 0;
    for (var i = 0; i < count; ++i) {
      var b = pad.buttons[i];
      HEAPU8[buttons + i] = b && (typeof b === 'object' ? b.pressed : b > 0.5) ? 1 : 0;
    }
    for (var a = 0; a < 2; ++a) HEAPF64[(axes >> 3) + a] = +(pad.axes[a] || 0);
    return 1;
  },
});

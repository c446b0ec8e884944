// varnox_library.js -- the web backend's JS side: the canvas, keys and gamepads, the step pacer,
// Web Audio, and the kept frames. Linked into varnox.js with --js-library.
//
// The page (web/page.js) owns loading, messages, scaling and fullscreen; it hands over the canvas
// as Module.canvas and listens through Module.varnoxPage. Everything here lives in VX.
//
// Keys are named by their USB HID usage numbers, the codes the settings' key names stand for, so
// the C++ side binds them as the desktop does. Presses (keys, pad buttons, the page losing focus)
// queue up for the C++ side to take at each frame.

mergeInto(LibraryManager.library, {
  $VX: {
    STEP_MS: 1000 / 60,
    // Steps one animation frame may run: enough for a 30 Hz display, no burst after a stall.
    MAX_STEPS_PER_FRAME: 2,
    // An animation frame this close to a whole step counts as one, so display jitter around
    // exactly 60 Hz never gives 0 then 2 steps; the accumulator keeps the long-run rate exact.
    STEP_SLACK_MS: 1,
    // Stick travel (of 1) that counts as a push, as on the desktop (12000 of 32767).
    STICK_DEAD_ZONE: 12000 / 32767,
    // KeyboardEvent.code to USB HID usage (filled in by hidCodes below).
    HID: null,
    // SDL game-controller button numbers (the settings' pad names) by standard-mapping index.
    PAD_BUTTONS: [0, 1, 2, 3, 9, 10, -1, -1, 4, 6, 7, 8, 11, 12, 13, 14, 5],
    // Codes of what queues up beside keys (below 256): pad buttons, and the page losing focus.
    PRESS_PAD: 256,
    PRESS_FOCUS_LOST: 512,

    hidCodes: function() {
      var table = {Enter: 40, Escape: 41, Backspace: 42, Tab: 43, Space: 44, Minus: 45, Equal: 46,
                   BracketLeft: 47, BracketRight: 48, Backslash: 49, Semicolon: 51, Quote: 52,
                   Backquote: 53, Comma: 54, Period: 55, Slash: 56, CapsLock: 57, PrintScreen: 70,
                   ScrollLock: 71, Pause: 72, Insert: 73, Home: 74, PageUp: 75, Delete: 76,
                   End: 77, PageDown: 78, ArrowRight: 79, ArrowLeft: 80, ArrowDown: 81,
                   ArrowUp: 82, NumLock: 83, NumpadDivide: 84, NumpadMultiply: 85,
                   NumpadSubtract: 86, NumpadAdd: 87, NumpadEnter: 88, Numpad0: 98,
                   NumpadDecimal: 99, ControlLeft: 224, ShiftLeft: 225, AltLeft: 226,
                   MetaLeft: 227, ControlRight: 228, ShiftRight: 229, AltRight: 230,
                   MetaRight: 231};
      for (var i = 0; i < 26; i++) table['Key' + String.fromCharCode(65 + i)] = 4 + i;
      for (var d = 1; d <= 9; d++) {
        table['Digit' + d] = 29 + d;
        table['Numpad' + d] = 88 + d;
      }
      table.Digit0 = 39;
      for (var f = 1; f <= 12; f++) table['F' + f] = 57 + f;
      return table;
    },

    ctx: null,
    image: null,
    held: {},
    latched: {},
    used: {},
    presses: [],
    pads: [],
    padWasDown: [],
    listeners: [],

    ready: 0,
    accumulated: 0,
    lastFrameTime: null,
    waiter: null,
    steps: 0,
    frameRequest: 0,
    stopAsked: false,

    audio: null,
    audioPaused: false,
    effectsGain: null,
    musicGain: null,
    volumes: {music: 1, effects: 1},
    muted: false,
    clips: [null],
    channels: [],
    tunes: {},
    musicSource: null,
    musicWanted: null,
    musicFrom: 0,

    page: function() { return Module['varnoxPage'] || {}; },

    listen: function(target, type, handler) {
      target.addEventListener(type, handler);
      VX.listeners.push([target, type, handler]);
    },

    // Keys typed into the page's own fields (the settings box) are the field's.
    typing: function(event) {
      var target = event.target;
      return target && (target.tagName === 'TEXTAREA' || target.tagName === 'INPUT' ||
                        target.isContentEditable);
    },

    onKeyDown: function(event) {
      if (VX.typing(event)) return;
      var alt = event.altKey && (event.code === 'Enter' || event.code === 'NumpadEnter');
      if (event.code === 'F11' || alt) {
        event.preventDefault();
        if (!event.repeat && VX.page().toggleFullscreen) VX.page().toggleFullscreen();
        return;
      }
      var code = VX.HID[event.code];
      if (code === undefined || event.ctrlKey || event.metaKey) return;
      if (VX.used[code]) event.preventDefault();  // arrows and Space must not scroll the page
      VX.held[code] = true;
      if (!event.repeat) {
        VX.latched[code] = true;  // a tap shorter than a frame still counts
        VX.presses.push(code);
      }
      VX.unlockAudio();
    },

    onKeyUp: function(event) {
      var code = VX.HID[event.code];
      if (code === undefined) return;
      if (VX.used[code]) event.preventDefault();
      VX.held[code] = false;
    },

    // Key-ups are lost while the page has no focus, so nothing stays held from before; the game
    // hears that the page lost it (and pauses).
    onFocusLost: function() {
      VX.held = {};
      VX.latched = {};
      VX.presses.push(VX.PRESS_FOCUS_LOST);
      // A game waiting for its step goes on to pause at once, without taking a step.
      if (VX.waiter) {
        var wake = VX.waiter;
        VX.waiter = null;
        wake(false);
      }
    },

    // A step is counted only while the page shows; after a pause or a hidden spell the pacer
    // starts afresh, with no backlog.
    restartPacer: function() {
      VX.lastFrameTime = null;
      VX.accumulated = 0;
      VX.ready = 0;
    },

    onVisibility: function() {
      VX.restartPacer();
      if (document.hidden) VX.onFocusLost();
      VX.applyAudioState();
    },

    // The pacer: each animation frame adds its time to the accumulator and turns whole steps of
    // it into steps the game may run. Nothing accrues while the tab is hidden.
    onAnimationFrame: function(now) {
      VX.frameRequest = requestAnimationFrame(VX.onAnimationFrame);
      if (document.hidden) {
        VX.lastFrameTime = null;
        return;
      }
      if (VX.lastFrameTime !== null) VX.accumulated += now - VX.lastFrameTime;
      VX.lastFrameTime = now;
      var due = Math.floor((VX.accumulated + VX.STEP_SLACK_MS) / VX.STEP_MS);
      if (due > VX.MAX_STEPS_PER_FRAME) {
        due = VX.MAX_STEPS_PER_FRAME;
        VX.accumulated = 0;  // a stall is not caught up
      } else {
        VX.accumulated -= due * VX.STEP_MS;
      }
      VX.ready = Math.min(VX.ready + due, VX.MAX_STEPS_PER_FRAME);
      if (VX.ready > 0 && VX.waiter) {
        var wake = VX.waiter;
        VX.waiter = null;
        wake(true);
      }
    },

    takeStep: function() {
      if (VX.ready <= 0) return false;
      VX.ready--;
      VX.steps++;
      if (VX.page().onStep) VX.page().onStep(VX.steps);
      return true;
    },

    // The standard-mapping index of an SDL button number, or -1.
    padIndex: function(button) { return VX.PAD_BUTTONS.indexOf(button); },

    pollPads: function() {
      VX.pads = navigator.getGamepads ? Array.prototype.slice.call(navigator.getGamepads()) : [];
      VX.pads.forEach(function(pad, p) {
        if (!pad || !pad.connected) return;
        var was = VX.padWasDown[p] || [];
        var now = pad.buttons.map(function(b) { return b.pressed; });
        now.forEach(function(down, index) {
          if (down && !was[index] && VX.PAD_BUTTONS[index] >= 0)
            VX.presses.push(VX.PRESS_PAD + VX.PAD_BUTTONS[index]);
        });
        VX.padWasDown[p] = now;
      });
    },

    padButtonHeld: function(button) {
      var index = VX.padIndex(button);
      if (index < 0) return false;
      return VX.pads.some(function(pad) {
        return pad && pad.connected && pad.buttons[index] && pad.buttons[index].pressed;
      });
    },

    padAxisBeyond: function(axis, sign) {
      return VX.pads.some(function(pad) {
        return pad && pad.connected && pad.axes.length > axis &&
               pad.axes[axis] * sign > VX.STICK_DEAD_ZONE;
      });
    },

    // Web Audio: one AudioContext, opened on the first key or click (browsers allow sound only
    // after one). Without Web Audio every sound call is silent and the game plays on.
    startAudio: function() {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) {
        if (VX.page().noAudio) VX.page().noAudio();
        return;
      }
      try {
        VX.audio = new Context();
      } catch (e) {
        VX.audio = null;
        if (VX.page().noAudio) VX.page().noAudio();
        return;
      }
      VX.audioUnlocked = false;
      VX.effectsGain = VX.audio.createGain();
      VX.musicGain = VX.audio.createGain();
      VX.effectsGain.connect(VX.audio.destination);
      VX.musicGain.connect(VX.audio.destination);
      VX.applyVolumes();
      if (VX.page().audioStarted) VX.page().audioStarted(VX.audio);
      VX.listen(window, 'pointerdown', VX.unlockAudio);
      VX.decodeTunes();
    },

    unlockAudio: function() {
      if (!VX.audio || VX.audioUnlocked || document.hidden) return;
      VX.audioUnlocked = true;
      VX.applyAudioState();
    },

    // Sound runs only while the game does: not while paused, not in a hidden tab.
    applyAudioState: function() {
      if (!VX.audio) return;
      if (document.hidden || VX.audioPaused) VX.audio.suspend();
      else if (VX.audioUnlocked) VX.audio.resume();
    },

    applyVolumes: function() {
      if (!VX.effectsGain) return;
      VX.effectsGain.gain.value = VX.muted ? 0 : VX.volumes.effects;
      VX.musicGain.gain.value = VX.muted ? 0 : VX.volumes.music;
    },

    readFile: function(path) {
      try {
        return FS.readFile(path);
      } catch (e) {
        return null;
      }
    },

    // A RIFF wave's PCM samples (8 or 16 bit) straight into an AudioBuffer; other encodings go
    // through the browser's decoder and sound once decoded.
    waveBuffer: function(bytes, index) {
      var view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
      var format = null;
      for (var at = 12; at + 8 <= bytes.length;) {
        var id = String.fromCharCode(bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]);
        var size = view.getUint32(at + 4, true);
        var body = at + 8;
        if (id === 'fmt ' && size >= 16) {
          format = {tag: view.getUint16(body, true), channels: view.getUint16(body + 2, true),
                    rate: view.getUint32(body + 4, true), bits: view.getUint16(body + 14, true)};
        } else if (id === 'data' && format && format.tag === 1 && format.channels > 0 &&
                   (format.bits === 8 || format.bits === 16)) {
          var bytesPerSample = format.bits / 8;
          var length = Math.min(size, bytes.length - body);
          var frames = Math.floor(length / (bytesPerSample * format.channels));
          if (frames === 0) return null;
          var buffer = VX.audio.createBuffer(format.channels, frames, format.rate);
          for (var c = 0; c < format.channels; c++) {
            var out = buffer.getChannelData(c);
            for (var f = 0; f < frames; f++) {
              var offset = body + (f * format.channels + c) * bytesPerSample;
              out[f] = format.bits === 16 ? view.getInt16(offset, true) / 32768
                                          : (bytes[offset] - 128) / 128;
            }
          }
          return buffer;
        }
        at = body + size + (size & 1);
      }
      VX.audio.decodeAudioData(bytes.slice().buffer).then(function(decoded) {
        VX.clips[index] = decoded;
      }, function() {});
      return null;
    },

    // Tunes are the MIDI files rendered at build time: name.mid plays as name.ogg.
    tunePath: function(path) { return path.replace(/\.mid$/i, '.ogg'); },

    decodeTunes: function() {
      var names;
      try {
        names = FS.readdir('/data');
      } catch (e) {
        return;
      }
      names.forEach(function(name) {
        if (!/\.ogg$/i.test(name)) return;
        var path = './data/' + name;
        var bytes = VX.readFile(path);
        if (!bytes) return;
        VX.tunes[path] = 'decoding';
        VX.audio.decodeAudioData(bytes.slice().buffer).then(function(buffer) {
          VX.tunes[path] = buffer;
          if (VX.musicWanted === path) VX.startTune(path);
        }, function() {
          VX.tunes[path] = null;
          err('varnox: cannot decode music ' + path);
        });
      });
    },

    // From VX.musicFrom seconds in (a restored state's point in the tune); past its end, nothing.
    startTune: function(path) {
      var buffer = VX.tunes[path];
      if (!VX.audio || !(buffer instanceof AudioBuffer)) return;
      if (VX.musicFrom >= buffer.duration) return;
      var source = VX.audio.createBufferSource();
      source.buffer = buffer;
      source.connect(VX.musicGain);
      source.start(0, VX.musicFrom);
      VX.musicSource = source;
    },

    stopNode: function(node) {
      try {
        node.stop();
      } catch (e) {}
      node.disconnect();
    },
  },

  varnox_canvas_open__deps: ['$VX'],
  varnox_canvas_open: function(width, height, caption) {
    var canvas = Module['canvas'];
    if (!canvas) return 0;
    canvas.width = width;
    canvas.height = height;
    if (VX.page().fit) VX.page().fit();
    VX.ctx = canvas.getContext('2d', {alpha: false});
    if (!VX.ctx) return 0;
    VX.image = null;
    document.title = UTF8ToString(caption) || document.title;
    VX.HID = VX.hidCodes();
    VX.listen(window, 'keydown', VX.onKeyDown);
    VX.listen(window, 'keyup', VX.onKeyUp);
    VX.listen(window, 'blur', VX.onFocusLost);
    VX.listen(document, 'visibilitychange', VX.onVisibility);
    // The page may end this run to start another: the game ends as a closed window ends it.
    VX.page().stopRun = function() {
      VX.stopAsked = true;
      if (VX.waiter) {
        var wake = VX.waiter;
        VX.waiter = null;
        wake(false);
      }
    };
    if (!Module['varnoxScript']) {
      VX.startAudio();
      VX.frameRequest = requestAnimationFrame(VX.onAnimationFrame);
    }
    return 1;
  },

  varnox_canvas_close__deps: ['$VX'],
  varnox_canvas_close: function() {
    cancelAnimationFrame(VX.frameRequest);
    VX.listeners.forEach(function(l) { l[0].removeEventListener(l[1], l[2]); });
    VX.listeners = [];
    VX.channels.forEach(function(node) { if (node) VX.stopNode(node); });
    VX.channels = [];
    if (VX.musicSource) VX.stopNode(VX.musicSource);
    VX.musicSource = null;
    if (VX.audio) VX.audio.close();
    VX.audio = null;
  },

  // The ImageData is a view of the picture's bytes in the game's memory, made again only when that
  // memory has grown (which replaces its buffer): the put reads the picture where the game wrote it.
  varnox_canvas_show__deps: ['$VX'],
  varnox_canvas_show: function(rgba, width, height) {
    if (!VX.ctx) return;
    var image = VX.image;
    if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== rgba ||
        image.width !== width || image.height !== height)
      VX.image = image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba,
                                                             width * height * 4), width, height);
    VX.ctx.putImageData(image, 0, 0);
  },

  varnox_game_ended__deps: ['$VX'],
  varnox_game_ended: function(status) {
    if (VX.page().ended) VX.page().ended(status);
  },

  varnox_pump__deps: ['$VX'],
  varnox_pump: function() {
    VX.pollPads();
    return VX.stopAsked ? 0 : 1;
  },

  varnox_next_press__deps: ['$VX'],
  varnox_next_press: function() { return VX.presses.length ? VX.presses.shift() : 0; },

  varnox_key_held__deps: ['$VX'],
  varnox_key_held: function(code) { return VX.held[code] || VX.latched[code] ? 1 : 0; },

  varnox_pad_button_held__deps: ['$VX'],
  varnox_pad_button_held: function(button) { return VX.padButtonHeld(button) ? 1 : 0; },

  varnox_pad_axis_beyond__deps: ['$VX'],
  varnox_pad_axis_beyond: function(axis, sign) { return VX.padAxisBeyond(axis, sign) ? 1 : 0; },

  varnox_keys_use__deps: ['$VX'],
  varnox_keys_use: function(code) { VX.used[code] = true; },

  varnox_keys_frame_done__deps: ['$VX'],
  varnox_keys_frame_done: function() { VX.latched = {}; },

  varnox_paused__deps: ['$VX'],
  varnox_paused: function(paused) {
    VX.audioPaused = paused !== 0;
    VX.applyAudioState();
    VX.latched = {};
    VX.restartPacer();
    if (VX.page().paused) VX.page().paused(paused !== 0);
  },

  varnox_audio_mute__deps: ['$VX'],
  varnox_audio_mute: function(muted) {
    VX.muted = muted !== 0;
    VX.applyVolumes();
    if (VX.page().muted) VX.page().muted(VX.muted);
  },

  varnox_volumes__deps: ['$VX'],
  varnox_volumes: function(music, effects) {
    VX.volumes = {music: music / 100, effects: effects / 100};
    VX.applyVolumes();
    if (VX.page().volumes) VX.page().volumes(music, effects);
  },

  varnox_take_step__deps: ['$VX'],
  varnox_take_step: function() { return VX.takeStep() ? 1 : 0; },

  varnox_wait_step__deps: ['$VX'],
  varnox_wait_step: function() {
    Asyncify.handleSleep(function(wakeUp) {
      VX.waiter = function(step) {
        if (step) VX.takeStep();
        wakeUp();
      };
    });
  },

  varnox_audio_load__deps: ['$VX', '$FS'],
  varnox_audio_load: function(pathPtr) {
    var path = UTF8ToString(pathPtr);
    var bytes = VX.readFile(path);
    var riff = bytes && bytes.length >= 12 &&
               String.fromCharCode.apply(null, bytes.subarray(0, 4)) === 'RIFF' &&
               String.fromCharCode.apply(null, bytes.subarray(8, 12)) === 'WAVE';
    if (!riff) {
      err('varnox: cannot load sound ' + path + ': ' + (bytes ? 'not a wave file' : 'no such file'));
      return -1;
    }
    var index = VX.clips.length;
    VX.clips.push(null);
    if (VX.audio) VX.clips[index] = VX.waveBuffer(bytes, index);
    return index;
  },

  varnox_audio_play__deps: ['$VX'],
  varnox_audio_play: function(clipId, channel, loop) {
    var old = VX.channels[channel];
    if (old) VX.stopNode(old);
    VX.channels[channel] = null;
    var buffer = VX.clips[clipId];
    // Before the first key or click the browser holds sound back: a clip then is skipped, not
    // queued to burst out later.
    if (!VX.audio || !buffer || VX.audio.state !== 'running') return;
    var source = VX.audio.createBufferSource();
    source.buffer = buffer;
    source.loop = loop !== 0;
    source.connect(VX.effectsGain);
    source.onended = function() {
      if (VX.channels[channel] === source) VX.channels[channel] = null;
    };
    source.start();
    VX.channels[channel] = source;
  },

  varnox_audio_halt__deps: ['$VX'],
  varnox_audio_halt: function(channel) {
    var node = VX.channels[channel];
    if (node) VX.stopNode(node);
    VX.channels[channel] = null;
  },

  varnox_music_play__deps: ['$VX'],
  varnox_music_play: function(pathPtr, seconds) {
    if (VX.musicSource) VX.stopNode(VX.musicSource);
    VX.musicSource = null;
    var path = VX.tunePath(UTF8ToString(pathPtr));
    VX.musicWanted = path;
    VX.musicFrom = Math.max(0, seconds);
    if (!VX.audio) return;
    if (!(path in VX.tunes)) err('varnox: cannot load music ' + path + ': no such file');
    VX.startTune(path);  // a tune still decoding starts when it is ready
  },

  varnox_music_stop__deps: ['$VX'],
  varnox_music_stop: function() {
    VX.musicWanted = null;
    if (VX.musicSource) VX.stopNode(VX.musicSource);
    VX.musicSource = null;
  },

  varnox_settings_changed__deps: ['$VX'],
  varnox_settings_changed: function(textPtr) {
    if (VX.page().settingsChanged) VX.page().settingsChanged(UTF8ToString(textPtr));
  },

  varnox_game_finished__deps: ['$VX'],
  varnox_game_finished: function(replayPtr, boardReplayPtr, game, ship, score, endPtr, counts) {
    if (!VX.page().gameFinished) return -1;
    var place = VX.page().gameFinished({replay: UTF8ToString(replayPtr),
                                        boardReplay: UTF8ToString(boardReplayPtr), game: game,
                                        ship: ship, score: score, end: UTF8ToString(endPtr),
                                        counts: counts !== 0});
    return typeof place === 'number' ? place : -1;
  },

  varnox_page_text__deps: ['$VX', 'malloc'],
  varnox_page_text: function(whatPtr, argPtr) {
    var ask = VX.page().pageText;
    var text = ask ? ask(UTF8ToString(whatPtr), UTF8ToString(argPtr)) : null;
    if (typeof text !== 'string') return 0;
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
  },

  // The page's answer comes later, while the game waits for a step or stands paused; a run
  // ended meanwhile hears nothing.
  varnox_board_top__deps: ['$VX', 'malloc', 'free'],
  varnox_board_top: function(asked, ship, periodPtr) {
    var ask = VX.page().boardTop;
    var period = UTF8ToString(periodPtr);
    var answer = function(lines, problem) {
      var take = Module['_varnox_board_answer'];
      if (VX.stopAsked || typeof take !== 'function') return;
      var texts = [lines, problem].map(function(text) {
        var size = lengthBytesUTF8(text) + 1;
        var at = _malloc(size);
        stringToUTF8(text, at, size);
        return at;
      });
      try {
        take(asked, texts[0], texts[1]);
      } finally {
        texts.forEach(function(at) { _free(at); });
      }
    };
    if (!ask) {
      answer('', 'no board');
      return;
    }
    ask(ship, period).then(function(got) { answer(got.lines, got.problem); },
                           function(error) { answer('', String(error.message || error)); });
  },

  varnox_next_launch__deps: ['$VX'],
  varnox_next_launch: function(kind, ship, replayPtr, game, practice, boss) {
    if (VX.page().nextLaunch)
      VX.page().nextLaunch({kind: ['none', 'title', 'select', 'play', 'watch'][kind] || 'none',
                            ship: ship, replay: UTF8ToString(replayPtr), game: game,
                            practice: practice !== 0, boss: boss !== 0});
  },

  varnox_took_over__deps: ['$VX'],
  varnox_took_over: function() {
    if (VX.page().tookOver) VX.page().tookOver();
  },

  varnox_script_param: function(namePtr, out, capacity) {
    var params = Module['varnoxParams'];
    if (!params) return -1;
    var value = params[UTF8ToString(namePtr)];
    if (value === undefined || value === null) return -1;
    var text = String(value);
    var length = lengthBytesUTF8(text);
    if (length >= capacity) return length;  // nothing written: the game refuses it whole
    return stringToUTF8(text, out, capacity);
  },

  varnox_script_frame__deps: ['$VX'],
  varnox_script_frame: function(frame) {
    if (VX.page().onFrame) VX.page().onFrame(frame);
  },

  varnox_keep_frame__deps: ['$VX'],
  varnox_keep_frame: function(frame, rgba, width, height) {
    var page = VX.page();
    if (!page.keepFrame) return;
    var image = new ImageData(width, height);
    image.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
    page.keepFrame(frame, image);
  },
});

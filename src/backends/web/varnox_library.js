// varnox_library.js -- the web backend's JS side: the canvas, keys and gamepads, the step pacer,
// Web Audio, and the scripted mode's kept frames. Linked into varnox.js with --js-library.
//
// The page (web/page.js) owns loading, messages, scaling and fullscreen; it hands over the canvas
// as Module.canvas and listens through Module.varnoxPage. Everything here lives in VX.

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
    // The game's scan codes by KeyboardEvent.code.
    KEYS: {Escape: 1, KeyZ: 44, Space: 57, ArrowUp: 200, ArrowLeft: 203, ArrowRight: 205,
           ArrowDown: 208},
    // Standard-mapping gamepad buttons and stick directions per scan code: A as Z, B as Space.
    PAD: {44: {buttons: [0]}, 57: {buttons: [1]}, 200: {buttons: [12], axis: 1, sign: -1},
          208: {buttons: [13], axis: 1, sign: 1}, 203: {buttons: [14], axis: 0, sign: -1},
          205: {buttons: [15], axis: 0, sign: 1}},

    ctx: null,
    image: null,
    held: {},
    latched: {},
    pads: [],
    listeners: [],

    ready: 0,
    accumulated: 0,
    lastFrameTime: null,
    waiter: null,
    steps: 0,
    frameRequest: 0,

    audio: null,
    clips: [null],
    channels: [],
    tunes: {},
    musicSource: null,
    musicWanted: null,

    page: function() { return Module['varnoxPage'] || {}; },

    listen: function(target, type, handler) {
      target.addEventListener(type, handler);
      VX.listeners.push([target, type, handler]);
    },

    onKeyDown: function(event) {
      var alt = event.altKey && (event.code === 'Enter' || event.code === 'NumpadEnter');
      if (event.code === 'F11' || alt) {
        event.preventDefault();
        if (!event.repeat && VX.page().toggleFullscreen) VX.page().toggleFullscreen();
        return;
      }
      var code = VX.KEYS[event.code];
      if (code === undefined || event.ctrlKey || event.metaKey) return;
      event.preventDefault();  // arrows and Space must not scroll the page
      VX.held[code] = true;
      if (!event.repeat) VX.latched[code] = true;  // a tap shorter than a frame still counts
      VX.unlockAudio();
    },

    onKeyUp: function(event) {
      var code = VX.KEYS[event.code];
      if (code === undefined) return;
      event.preventDefault();
      VX.held[code] = false;
    },

    // Key-ups are lost while the page has no focus, so nothing stays held from before.
    releaseKeys: function() {
      VX.held = {};
      VX.latched = {};
    },

    onVisibility: function() {
      VX.releaseKeys();
      VX.lastFrameTime = null;
      VX.accumulated = 0;
      VX.ready = 0;
      if (!VX.audio) return;
      if (document.hidden) VX.audio.suspend();
      else if (VX.audioUnlocked) VX.audio.resume();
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
        wake();
      }
    },

    takeStep: function() {
      if (VX.ready <= 0) return false;
      VX.ready--;
      VX.steps++;
      if (VX.page().onStep) VX.page().onStep(VX.steps);
      return true;
    },

    padHolds: function(code) {
      var binding = VX.PAD[code];
      if (!binding) return false;
      for (var i = 0; i < VX.pads.length; i++) {
        var pad = VX.pads[i];
        if (!pad || !pad.connected) continue;
        for (var b = 0; b < binding.buttons.length; b++) {
          var button = pad.buttons[binding.buttons[b]];
          if (button && button.pressed) return true;
        }
        if (binding.axis !== undefined && pad.axes.length > binding.axis &&
            pad.axes[binding.axis] * binding.sign > VX.STICK_DEAD_ZONE)
          return true;
      }
      return false;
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
      VX.listen(window, 'pointerdown', VX.unlockAudio);
      VX.decodeTunes();
    },

    unlockAudio: function() {
      if (!VX.audio || VX.audioUnlocked || document.hidden) return;
      VX.audioUnlocked = true;
      VX.audio.resume();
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

    startTune: function(path) {
      var buffer = VX.tunes[path];
      if (!VX.audio || !(buffer instanceof AudioBuffer)) return;
      var source = VX.audio.createBufferSource();
      source.buffer = buffer;
      source.connect(VX.audio.destination);
      source.start();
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
    VX.ctx = canvas.getContext('2d', {alpha: false});
    if (!VX.ctx) return 0;
    VX.image = VX.ctx.createImageData(width, height);
    document.title = UTF8ToString(caption) || document.title;
    VX.listen(window, 'keydown', VX.onKeyDown);
    VX.listen(window, 'keyup', VX.onKeyUp);
    VX.listen(window, 'blur', VX.releaseKeys);
    VX.listen(document, 'visibilitychange', VX.onVisibility);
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

  varnox_canvas_show__deps: ['$VX'],
  varnox_canvas_show: function(rgba, width, height) {
    if (!VX.ctx) return;
    VX.image.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
    VX.ctx.putImageData(VX.image, 0, 0);
  },

  varnox_game_ended__deps: ['$VX'],
  varnox_game_ended: function(status) {
    if (VX.page().ended) VX.page().ended(status);
  },

  varnox_pump__deps: ['$VX'],
  varnox_pump: function() {
    VX.pads = navigator.getGamepads ? Array.prototype.slice.call(navigator.getGamepads()) : [];
    return 1;
  },

  varnox_key_held__deps: ['$VX'],
  varnox_key_held: function(code) {
    return VX.held[code] || VX.latched[code] || VX.padHolds(code) ? 1 : 0;
  },

  varnox_keys_frame_done__deps: ['$VX'],
  varnox_keys_frame_done: function() { VX.latched = {}; },

  varnox_take_step__deps: ['$VX'],
  varnox_take_step: function() { return VX.takeStep() ? 1 : 0; },

  varnox_wait_step__deps: ['$VX'],
  varnox_wait_step: function() {
    Asyncify.handleSleep(function(wakeUp) {
      VX.waiter = function() {
        VX.takeStep();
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
    source.connect(VX.audio.destination);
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
  varnox_music_play: function(pathPtr) {
    if (VX.musicSource) VX.stopNode(VX.musicSource);
    VX.musicSource = null;
    var path = VX.tunePath(UTF8ToString(pathPtr));
    VX.musicWanted = path;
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

  varnox_script_param: function(namePtr, out, capacity) {
    var script = Module['varnoxScript'];
    if (!script) return -1;
    var value = script[UTF8ToString(namePtr)];
    if (value === undefined || value === null) return -1;
    return stringToUTF8(String(value), out, capacity);
  },

  varnox_script_frame__deps: ['$VX'],
  varnox_script_frame: function(frame, keep) {
    var page = VX.page();
    if (keep && page.keepFrame) page.keepFrame(frame, VX.ctx.getImageData(0, 0, VX.image.width,
                                                                          VX.image.height));
    if (page.onFrame) page.onFrame(frame);
  },
});

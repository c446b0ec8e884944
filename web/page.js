// page.js -- loads Varnox into the page: checks the browser, fetches the game and its data bundle,
// scales the canvas by whole numbers, offers fullscreen, and shows what went wrong in plain words.
//
// window.varnox is the page's face for tests and tools: state ('loading', 'running', 'ended',
// 'failed'), runs (games started on this page: "Play again" adds one), steps (this run's game
// steps), paused, audio (the run's AudioContext), frame (scripted mode's last frame), messages, loadedAt and
// firstStepAt (ms from navigation), and shot(frame) for a kept frame's RGBA bytes in base64.
// Scripted mode: index.html?mode=scripted&keys=FILE&seed=S&frames=N&keep=1,120,300 runs like the
// headless runner, as fast as the page allows. FILE is fetched only from the page's own origin and
// folder (or a folder below it); a parameter longer than PARAM_MAX_LENGTH is refused, never cut.
// Replay mode: index.html?replay=URL&game=G plays a replay file (the desktop game's) from the start
// of its game G, as a board's "Watch" link asks; URL is fetched only from the page's own origin.
// keep= works there too.
(function () {
  'use strict';

  var GAME_FILES = {wasm: 'varnox.wasm', data: 'varnox.data', script: 'varnox.js'};
  var SCRIPT_KEYS_PATH = '/script.keys';
  var WATCH_REPLAY_PATH = '/watch.replay';
  var SETTINGS_PATH = '/settings.ini';
  var PARAM_MAX_LENGTH = 4096;  // what the game reads of one parameter
  var SCRIPT_PARAMS = ['mode', 'keys', 'seed', 'frames', 'keep', 'replay', 'game'];

  var stage = document.getElementById('stage');
  var canvas = document.getElementById('screen');
  var status = document.getElementById('status');
  var message = document.getElementById('message');
  var fullscreenButton = document.getElementById('fullscreen');
  var againButton = document.getElementById('again');
  var settingsText = document.getElementById('settings-text');
  var settingsNote = document.getElementById('settings-note');

  var page = window.varnox = {
    state: 'loading', steps: 0, frame: 0, exitStatus: null, messages: [], kept: {}, runs: 1,
    paused: false, audio: null, volumes: null,
    loadedAt: null, firstStepAt: null,
    shot: function (frame) {
      var image = page.kept[frame];
      if (!image) return null;
      var bytes = image.data, text = '';
      for (var i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(text);
    },
  };

  function say(text) {
    page.messages.push(text);
    message.hidden = false;
    message.textContent += (message.textContent ? '\n' : '') + text;
    fit();
  }

  // The browser's storage for this page: settings, best scores, replays. Where it is full or
  // turned off, one note says so and the game plays on with what it has.
  var STORAGE_PREFIX = 'varnox.';
  var storageWarned = false;

  function storageTrouble() {
    if (storageWarned) return;
    storageWarned = true;
    say('This browser keeps nothing for this page (its storage is full or turned off): ' +
        'settings, scores and replays last only until the page is closed.');
  }

  function stored(name) {
    try {
      return window.localStorage.getItem(STORAGE_PREFIX + name);
    } catch (e) {
      storageTrouble();
      return null;
    }
  }

  function store(name, value) {
    try {
      window.localStorage.setItem(STORAGE_PREFIX + name, value);
      return true;
    } catch (e) {
      storageTrouble();
      return false;
    }
  }

  // What the settings box shows before anything was saved: today's settings, spelled out.
  var DEFAULT_SETTINGS = '[sound]\nmusic = 100\neffects = 100\n[keys]\nup = Up\ndown = Down\n' +
      'left = Left\nright = Right\nfire = Z\nfire2 = Space\npause = P, Pause\n[pad]\n' +
      'up = dpup\ndown = dpdown\nleft = dpleft\nright = dpright\nfire = a\nfire2 = b\n' +
      'pause = start\n';

  function showSettings() { settingsText.value = stored('settings') || DEFAULT_SETTINGS; }

  function fail(text) {
    page.state = 'failed';
    status.textContent = '';
    canvas.hidden = true;  // a message, not a blank canvas
    say(text);
  }

  // The largest whole multiple of the canvas that fits the space for it, at least 1.
  function fit() {
    var room = stage.getBoundingClientRect();
    var scale = Math.max(1, Math.floor(Math.min(room.width / canvas.width,
                                                (room.height - 8) / canvas.height)));
    canvas.style.width = canvas.width * scale + 'px';
    canvas.style.height = canvas.height * scale + 'px';
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(function () {});
    }
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('This browser cannot run WebAssembly, which Varnox needs. ' +
         'A current Firefox, Chrome, Edge or Safari can play it.');
    return;
  }

  showSettings();
  document.getElementById('settings-save').addEventListener('click', function () {
    settingsNote.textContent = store('settings', settingsText.value)
        ? 'Saved: the next game plays with these.' : 'Not saved.';
  });

  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fullscreenButton.addEventListener('click', function () {
    fullscreenButton.blur();  // Space must reach the game, not press the button again
    toggleFullscreen();
  });
  fit();

  var params = new URLSearchParams(location.search);
  var tooLong = SCRIPT_PARAMS.filter(function (name) {
    return params.has(name) && params.get(name).length > PARAM_MAX_LENGTH;
  });
  if (tooLong.length) {
    fail('The page\'s ' + tooLong.join('= and ') + '= ' + (tooLong.length > 1 ? 'are' : 'is') +
         ' longer than ' + PARAM_MAX_LENGTH + ' characters: the page does not run it.');
    return;
  }
  // What the game reads (through varnox_script_param): the scripted run's or the replay's.
  var script = null, watch = null;
  var gameParams = {};
  if (params.get('mode') === 'scripted') {
    script = gameParams = {mode: 'scripted'};
    ['seed', 'frames'].forEach(function (name) {
      if (params.has(name)) script[name] = params.get(name);
    });
  } else if (params.has('replay')) {
    watch = gameParams = {mode: 'watch', url: params.get('replay')};
    if (params.has('game')) watch.game = params.get('game');
  }
  if (params.has('keep')) gameParams.keep = params.get('keep');

  // The folder of the page itself, as a URL path ending in '/'.
  var pageFolder = location.pathname.slice(0, location.pathname.lastIndexOf('/') + 1);

  // Whether url (absolute) lies on the page's own origin, in its folder or below it.
  function besideThePage(url) {
    return url.origin === location.origin && url.pathname.indexOf(pageFolder) === 0;
  }

  function onThisSite(url) { return url.origin === location.origin; }

  // Fetches one file whole; a failure names the file and what the server said. allowed (by
  // default besideThePage) is where the file, after any redirect, may come from.
  function fetchFile(name, kind, allowed) {
    return fetch(name).then(function (response) {
      if (response.url && !(allowed || besideThePage)(new URL(response.url)))
        throw new Error('Could not load ' + name + ': the server sent it from elsewhere.');
      if (!response.ok)
        throw new Error('Could not load ' + name + ': the server answered ' + response.status +
                        (response.statusText ? ' ' + response.statusText : '') + '.');
      return kind === 'text' ? response.text() : response.arrayBuffer();
    }, function () {
      throw new Error('Could not load ' + name + ': the server did not answer.');
    });
  }

  var keysName = script && params.get('keys');
  if (keysName && !besideThePage(new URL(keysName, location.href))) {
    fail('The keys file ' + keysName + ' is not beside the page: the page reads keys files only ' +
         'from its own folder on its own site.');
    return;
  }
  if (watch)
    document.getElementById('keys').textContent =
        'Watching a replay · Tab: 1x, 2x, 4x · P or Esc: pause · F11: fullscreen';
  if (watch && !onThisSite(new URL(watch.url, location.href))) {
    fail('The replay ' + watch.url + ' is not on this site: the page plays replays only from ' +
         'its own site.');
    return;
  }
  Promise.all([
    fetchFile(GAME_FILES.wasm, 'binary'),
    fetchFile(GAME_FILES.data, 'binary'),
    keysName ? fetchFile(keysName, 'text') : Promise.resolve(null),
    watch ? fetchFile(watch.url, 'binary', onThisSite) : Promise.resolve(null),
  ]).then(function (files) {
    page.loadedAt = performance.now();
    loadGame(files[0], files[1], files[2], files[3]);
  }, function (error) {
    fail(error.message);
  });

  // varnox.js defines createVarnox, which makes one run of the game: a new one each time, so
  // "Play again" starts afresh from the files already here, without a reload.
  function loadGame(wasm, data, keysText, replayBytes) {
    var tag = document.createElement('script');
    tag.src = GAME_FILES.script;
    tag.onload = function () {
      if (typeof window.createVarnox !== 'function') {
        fail('Could not start ' + GAME_FILES.script + ': it is not this page\'s game.');
        return;
      }
      start(wasm, data, keysText, replayBytes);
      againButton.addEventListener('click', function () {
        againButton.hidden = true;
        againButton.blur();
        page.runs++;
        start(wasm, data, keysText, replayBytes);
      });
    };
    tag.onerror = function () { fail('Could not load ' + GAME_FILES.script + '.'); };
    document.body.appendChild(tag);
  }

  function start(wasm, data, keysText, replayBytes) {
    if (keysText !== null) script.keys = SCRIPT_KEYS_PATH;
    if (replayBytes !== null) watch.replay = WATCH_REPLAY_PATH;
    page.state = 'loading';
    page.exitStatus = null;
    page.firstStepAt = null;
    status.textContent = watch && watch.game ? 'Skipping to game ' + watch.game + '…'
                                             : 'Starting…';
    var run = {
      canvas: canvas,
      wasmBinary: wasm,
      getPreloadedPackage: function () { return data; },
      varnoxScript: script !== null,
      varnoxParams: gameParams,
      varnoxPage: {
        toggleFullscreen: toggleFullscreen,
        noAudio: function () { say('This browser has no Web Audio: the game plays without sound.'); },
        onStep: function (steps) {
          page.steps = steps;
          if (page.firstStepAt === null) {
            page.firstStepAt = performance.now();
            status.textContent = '';
          }
        },
        onFrame: function (frame) { page.frame = frame; },
        paused: function (paused) { page.paused = paused; },
        volumes: function (music, effects) { page.volumes = {music: music, effects: effects}; },
        settingsChanged: function (text) {
          if (store('settings', text)) showSettings();
        },
        audioStarted: function (context) { page.audio = context; },
        keepFrame: function (frame, image) { page.kept[frame] = image; },
        ended: function (exitStatus) {
          page.exitStatus = exitStatus;
          if (watch && exitStatus === 2) canvas.hidden = true;  // the note says why
          if (page.state !== 'failed') page.state = 'ended';
          status.textContent = script ? 'Scripted run finished.'
                             : watch ? (exitStatus === 2 ? '' : 'The replay has ended.')
                                     : 'The game has ended.';
          if (!script && exitStatus !== 2 && page.state === 'ended') {
            againButton.textContent = watch ? 'Watch again' : 'Play again';
            againButton.hidden = false;
            againButton.focus();
          }
        },
      },
      preRun: [function () {
        var settings = script ? null : stored('settings');
        if (settings !== null) run.FS.writeFile(SETTINGS_PATH, settings);
        if (keysText !== null) run.FS.writeFile(SCRIPT_KEYS_PATH, keysText);
        if (replayBytes !== null) run.FS.writeFile(WATCH_REPLAY_PATH, new Uint8Array(replayBytes));
      }],
      onRuntimeInitialized: function () {
        page.state = 'running';
        if (!watch) status.textContent = '';
        canvas.focus();
      },
      print: function (text) { console.log(text); },
      printErr: function (text) {
        console.warn(text);
        if (/^varnox: /.test(text)) say(text.slice('varnox: '.length));
      },
      onAbort: function (what) { fail('The game stopped: ' + what); },
    };
    window.createVarnox(run);
  }
})();

// page.js -- loads Varnox into the page: checks the browser, fetches the game and its data bundle,
// scales the canvas by whole numbers, offers fullscreen, and shows what went wrong in plain words.
//
// window.varnox is the page's face for tests and tools: state ('loading', 'running', 'ended',
// 'failed'), runs (games started on this page: "Play again" adds one), steps (this run's game
// steps), paused, audio (the run's AudioContext), mutes (each silencing of a replay running ahead
// and its end), frame (the last frame shown), messages, loadedAt and firstStepAt (ms from
// navigation), tookOver (a watched replay became the player's game), savedState (the scripted
// run's save-state=, a state file in base64), shot(frame) for a kept frame's RGBA bytes in
// base64, and frontText() and frontScreen() for what the game's front end shows (promises of
// text).
// Scripted mode: index.html?mode=scripted&keys=FILE&seed=S&frames=N&keep=1,120,300 runs like the
// headless runner, as fast as the page allows. FILE is fetched only from the page's own origin and
// folder (or a folder below it); a parameter longer than PARAM_MAX_LENGTH is refused, never cut.
// There save-state=N hands back the state at the start of frame N, and load-state=FILE (beside
// the page, as keys files are) starts from a state file, as the runner's options do.
// Replay mode: index.html?replay=URL&game=G plays a replay file (the desktop game's) from the start
// of its game G, as a board's "Watch" link asks; URL is fetched only from the page's own origin.
// &frame=N starts it at frame N instead, and &practice=1 takes it over there (the board's "Practice
// from here"). keep= works there too.
(function () {
  'use strict';

  var GAME_FILES = {wasm: 'varnox.wasm', data: 'varnox.data', script: 'varnox.js'};
  var SCRIPT_KEYS_PATH = '/script.keys';
  var WATCH_REPLAY_PATH = '/watch.replay';
  var LOAD_STATE_PATH = '/load.state';
  var SAVED_STATE_PATH = '/saved.state';  // page_states.h
  var SETTINGS_PATH = '/settings.ini';
  var PARAM_MAX_LENGTH = 4096;  // what the game reads of one parameter
  var SCRIPT_PARAMS = ['mode', 'keys', 'seed', 'frames', 'keep', 'replay', 'game', 'record',
                       'save-state', 'load-state', 'frame', 'practice'];

  var stage = document.getElementById('stage');
  var canvas = document.getElementById('screen');
  var status = document.getElementById('status');
  var message = document.getElementById('message');
  var fullscreenButton = document.getElementById('fullscreen');
  var againButton = document.getElementById('again');
  var playButton = document.getElementById('play');
  var scoreList = document.getElementById('best-scores');
  var openInput = document.getElementById('open-file');
  var Records = window.VarnoxRecords;
  var settingsText = document.getElementById('settings-text');
  var settingsNote = document.getElementById('settings-note');

  var page = window.varnox = {
    state: 'loading', steps: 0, frame: 0, exitStatus: null, messages: [], kept: {}, runs: 1,
    paused: false, audio: null, volumes: null, mutes: [], games: [], board: [], boardLines: [],
    loadedAt: null, firstStepAt: null, tookOver: false, savedState: null,
    shot: function (frame) {
      var image = page.kept[frame];
      return image ? base64(image.data) : null;
    },
  };

  function base64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  function say(text) {
    page.messages.push(text);
    message.hidden = false;
    message.textContent += (message.textContent ? '\n' : '') + text;
    fit();
  }

  // The browser's storage for this page (records.js): settings, best scores, replays. Where it is
  // full or turned off, one note says so and the game plays on with what it has.
  var storageWarned = false;

  function storageTrouble() {
    if (storageWarned) return;
    storageWarned = true;
    say('This browser keeps nothing for this page (its storage is full or turned off): ' +
        'settings, scores and replays last only until the page is closed.');
  }

  function stored(name) { return Records.get(name); }
  function store(name, value) { return Records.set(name, value); }

  // What the settings box shows before anything was saved: the defaults of settings_table.h
  // (src/settings) for the sections the page keeps, spelled out; a test holds them to it.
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

  if (!Records) {
    fail('Could not load records.js, a part of this page.');
    return;
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('This browser cannot run WebAssembly, which Varnox needs. ' +
         'A current Firefox, Chrome, Edge or Safari can play it.');
    return;
  }

  // Kept for offline play where the browser can (a secure origin with service workers); the page
  // works the same without.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('service-worker.js').catch(function (error) {
      console.warn('varnox: no offline copy: ' + error);
    });
  }

  showSettings();
  // What the game's front end shows now, for tests: frontText its heading ("MENU", "GAME OVER",
  // ...; "" for none) and rows, a line each; frontScreen the heading alone.
  page.frontText = function () { return askGame('varnox_front_screen'); };
  page.frontScreen = function () {
    return page.frontText().then(function (text) { return text === null ? null : text.split('\n')[0]; });
  };
  // Asks the game's C function name (text in, text out; none of its sleeps) for a text, called
  // directly: emscripten's ccall would wait for the game's own sleep to end. null: no game.
  function askGame(name, text) {
    var game = current && current.module;
    var call = game && game['_' + name];
    if (typeof call !== 'function') return Promise.resolve(null);
    var given = 0;
    try {
      if (text !== undefined) {
        var size = game.lengthBytesUTF8(text) + 1;
        given = game._malloc(size);
        game.stringToUTF8(text, given, size);
      }
      return Promise.resolve(game.UTF8ToString(call(given)));
    } catch (e) {
      return Promise.resolve(null);
    } finally {
      if (given) game._free(given);
    }
  }

  // Save checks the text with the game's own reader (the desktop's) first: a text with problems
  // is not stored, and the problems show here.
  document.getElementById('settings-save').addEventListener('click', function () {
    var text = settingsText.value;
    askGame('varnox_check_settings', text).then(function (problems) {
      problems = (problems || '').trim();
      settingsNote.className = problems ? 'bad' : '';
      if (problems) {
        settingsNote.textContent = 'Not saved: ' + problems;
        return;
      }
      settingsNote.textContent = store('settings', text)
          ? 'Saved: the next game plays with these.' : 'Not saved.';
    });
  });
  document.querySelectorAll('details').forEach(function (box) {
    box.addEventListener('toggle', fit);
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
    ['seed', 'frames', 'save-state'].forEach(function (name) {
      if (params.has(name)) script[name] = params.get(name);
    });
  } else if (params.has('replay')) {
    watch = gameParams = {mode: 'watch', url: params.get('replay'),
                          best: String(Records.bestScore())};
    ['game', 'frame', 'practice'].forEach(function (name) {  // a form's empty field: not given
      if (params.get(name)) watch[name] = params.get(name);
    });
  }
  // A live session on the score board's ticket, when board.js keeps one: sealed (board.js).
  function sealWith(params) {
    var ticket = window.VarnoxBoard && window.VarnoxBoard.takeTicket();
    if (ticket) {
      params.ticket = String(ticket.ticket);
      params['ticket-seed'] = String(ticket.seed);
    }
    return params;
  }

  // Served by a score board (it answers at /api/v1/ on this site): finished games may go to it.
  if (window.VarnoxBoard && !script) {
    window.VarnoxBoard.start(document.getElementById('board'), function (line) {
      page.boardLines.push(line);
      document.getElementById('board-line').textContent = line;
      askGame('varnox_board_verdict', line);  // the end-of-game panel's line
    }).then(function () {
      if (window.VarnoxBoard.present()) askGame('varnox_board_here');
    });
  }
  if (!script && !watch && params.get('practice') === '1')
    gameParams = practiceRun().params;
  else if (!script && !watch)
    sealWith(gameParams).best = String(Records.bestScore());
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
  var stateName = script && params.get('load-state');
  if (stateName && !besideThePage(new URL(stateName, location.href))) {
    fail('The state file ' + stateName + ' is not beside the page: the page reads state files ' +
         'only from its own folder on its own site.');
    return;
  }
  if (watch && !onThisSite(new URL(watch.url, location.href))) {
    fail('The replay ' + watch.url + ' is not on this site: the page plays replays only from ' +
         'its own site.');
    return;
  }
  if (script && params.has('record')) script.record = '1';
  Promise.all([
    fetchFile(GAME_FILES.wasm, 'binary'),
    fetchFile(GAME_FILES.data, 'binary'),
    keysName ? fetchFile(keysName, 'text') : Promise.resolve(null),
    watch ? fetchFile(watch.url, 'binary', onThisSite) : Promise.resolve(null),
    stateName ? fetchFile(stateName, 'binary') : Promise.resolve(null),
  ]).then(function (got) {
    page.loadedAt = performance.now();
    gameFiles = {wasm: got[0], data: got[1]};
    var first = {params: gameParams, keysText: got[2], replayBytes: got[3], stateBytes: got[4]};
    loadGame(first);
  }, function (error) {
    fail(error.message);
  });

  // A run of the game is {params (what the game reads), keysText, replayBytes}. One runs at a
  // time; a run asked for while another goes on ends that one first (as closing the window would).
  var gameFiles = null;
  var current = null;  // the run going on, or the last one
  var pending = null;  // the run to start once the current one has ended
  var KEYS_LINES = {
    live: document.getElementById('keys').textContent,
    watch: 'Watching a replay · Tab: 1x, 2x, 4x · Left/Right: 10 s back/on · P or Esc: pause, ' +
           '. one frame · Enter: fly on from here · F11: fullscreen',
  };

  // The keys line names the keys bound now, as the game read them from the stored settings.
  function showKeysLine(run) {
    askGame('varnox_keys_line').then(function (line) {
      if (!line || current !== run) return;  // a run since started shows its own line
      KEYS_LINES.live = line;
      document.getElementById('keys').textContent = line;
    });
  }

  // start: where the game's own keys take it first (the front end's select, type-a, type-b).
  function liveRun(start) {
    var params = sealWith({best: String(Records.bestScore())});
    if (start) params.start = start;
    return {params: params, keysText: null, replayBytes: null};
  }

  // A practice session (index.html?practice=1, or the Practice button): never a score, so it takes
  // no ticket of the board's.
  function practiceRun() {
    return {params: {best: String(Records.bestScore()), practice: '1'}, keysText: null,
            replayBytes: null};
  }

  function watchRun(text, game) {
    var params = {mode: 'watch', url: 'the replay file', best: String(Records.bestScore())};
    if (game) params.game = String(game);
    return {params: params, keysText: null, replayBytes: new TextEncoder().encode(text).buffer};
  }

  // The run a choice of the game's front end asks for as it ends this one (null: none).
  function nextRun(next, run) {
    if (next.kind === 'title') return liveRun();
    if (next.kind === 'select') return liveRun('select');
    var ship = next.ship === 2 ? 'type-b' : 'type-a';
    if (next.kind === 'play' && (next.practice || next.boss)) {
      var practice = practiceRun();  // the boss's: from its arrival with the ship (practice_start.h)
      practice.params.start = next.boss ? (next.ship === 2 ? 'boss-b' : 'boss-a') : ship;
      return practice;
    }
    if (next.kind === 'play') return liveRun(ship);
    if (next.kind !== 'watch') return null;
    var text = Records.get('replay.' + (next.replay || run.id));
    return text === null ? null : watchRun(text, next.game || null);
  }

  // A board run's Watch from the game's High scores: its replay fetched from the board.
  function watchBoardRun(next) {
    var url = '/api/v1/runs/' + next.replay.slice('board:'.length) + '/replay';
    status.textContent = 'Fetching the run\'s replay…';
    fetchFile(url, 'text', onThisSite).then(function (text) {
      page.runs++;
      var run = watchRun(text, next.game || null);
      run.params.url = url;
      start(run);
    }, function (error) {
      say(error.message);
      status.textContent = '';
      playButton.hidden = false;
    });
  }

  // What the game's front menu lists, from what this browser keeps (records.js).
  function pageText(what, arg) {
    if (what === 'scores') {
      return Records.scores().filter(function (entry) { return entry.ship === Number(arg); })
          .map(function (entry) {
            return [entry.score, entry.date, entry.replay, entry.game || 0].join('\t');
          }).join('\n');
    }
    if (what === 'replays') return Records.replayIds().join('\n');
    if (what === 'replay') return Records.get('replay.' + arg);
    if (what === 'delete') {
      var deleted = Records.deleteReplay(arg);
      showScores();
      return deleted ? '1' : '';
    }
    return null;
  }

  function switchTo(run) {
    againButton.hidden = playButton.hidden = true;
    if (current && page.state === 'running' && current.stop) {
      pending = run;
      current.stop();
    } else {
      start(run);
    }
  }

  // varnox.js defines createVarnox, which makes one run of the game: a new one each time, so
  // another game starts afresh from the files already here, without a reload.
  function loadGame(first) {
    var tag = document.createElement('script');
    tag.src = GAME_FILES.script;
    tag.onload = function () {
      if (typeof window.createVarnox !== 'function') {
        fail('Could not start ' + GAME_FILES.script + ': it is not this page\'s game.');
        return;
      }
      start(first);
    };
    tag.onerror = function () { fail('Could not load ' + GAME_FILES.script + '.'); };
    document.body.appendChild(tag);
  }

  againButton.addEventListener('click', function () {
    againButton.blur();
    page.runs++;
    switchTo(current.params.mode === 'watch' ? current : liveRun());
  });
  document.getElementById('practice').addEventListener('click', function (event) {
    event.target.blur();  // Space must reach the game, not press the button again
    page.runs++;
    switchTo(practiceRun());
  });
  playButton.addEventListener('click', function () {
    playButton.blur();
    page.runs++;
    switchTo(liveRun());
  });
  Records.setTroubleHandler(storageTrouble);
  function showScores() {
    Records.render(scoreList, {watch: function (text, game) {
      if (text === null) return;
      page.runs++;
      switchTo(watchRun(text, game));
    }});
  }
  showScores();
  openInput.addEventListener('change', function () {
    var file = openInput.files && openInput.files[0];
    openInput.value = '';
    if (!file) return;
    file.text().then(function (text) {
      page.runs++;
      var run = watchRun(text, null);
      run.params.url = file.name;
      switchTo(run);
    }, function () { say('Could not read ' + file.name + '.'); });
  });
  document.getElementById('open-replay').addEventListener('click', function () {
    openInput.click();
  });

  // The state file a scripted run saved, in base64 (null: none).
  function readSavedState(module) {
    var bytes;
    try {
      bytes = module.FS.readFile(SAVED_STATE_PATH);
    } catch (e) {
      return null;
    }
    return base64(bytes);
  }

  function start(run) {
    var mode = run.params.mode || 'live';
    var scripted = mode === 'scripted', watching = mode === 'watch';
    var recorded = !watching && (!scripted || run.params.record);
    if (run.keysText !== null) run.params.keys = SCRIPT_KEYS_PATH;
    if (run.replayBytes !== null) run.params.replay = WATCH_REPLAY_PATH;
    if (run.stateBytes) run.params['load-state'] = LOAD_STATE_PATH;
    run.id = recorded ? Records.runId(new Date()) : null;
    current = run;
    pending = null;
    page.state = 'loading';
    page.exitStatus = null;
    page.firstStepAt = null;
    page.paused = false;
    page.tookOver = false;
    page.savedState = null;
    canvas.hidden = false;
    document.getElementById('keys').textContent = watching ? KEYS_LINES.watch : KEYS_LINES.live;
    status.textContent = watching && run.params.game ? 'Skipping to game ' + run.params.game + '…'
                                                     : 'Starting…';
    var hooks = {
      toggleFullscreen: toggleFullscreen,
      fit: fit,  // the game opens the canvas in its own shape (turned, with [window] rotate)
      noAudio: function () { say('This browser has no Web Audio: the game plays without sound.'); },
      onStep: function (steps) {
        page.steps = steps;
        if (page.firstStepAt === null) {
          page.firstStepAt = performance.now();
          status.textContent = '';
          if (!watching && !scripted) showKeysLine(run);
        }
      },
      onFrame: function (frame) { page.frame = frame; },
      paused: function (paused) { page.paused = paused; },
      audioStarted: function (context) { page.audio = context; },
      volumes: function (music, effects) { page.volumes = {music: music, effects: effects}; },
      muted: function (muted) { page.mutes.push(muted); },
      settingsChanged: function (text) {
        if (store('settings', text)) showSettings();
      },
      keepFrame: function (frame, image) { page.kept[frame] = image; },
      // A watched replay taken over is the player's session from here: recorded, as practice.
      tookOver: function () {
        page.tookOver = true;
        if (!run.id) run.id = Records.runId(new Date());
        document.getElementById('keys').textContent = KEYS_LINES.live;
      },
      gameFinished: function (game) {
        page.games.push({game: game.game, ship: game.ship, score: game.score, end: game.end,
                         counts: game.counts, run: run.id});
        var place = Records.gameFinished(run.id, game);
        showScores();
        if (window.VarnoxBoard) window.VarnoxBoard.submit(game);
        return place;
      },
      pageText: pageText,
      boardTop: function (ship, period) { return window.VarnoxBoard.top(ship, period); },
      nextLaunch: function (next) { run.next = next; },
      ended: function (exitStatus) {
        page.exitStatus = exitStatus;
        if (scripted && run.params['save-state']) page.savedState = readSavedState(module);
        run.stop = null;
        if (!pending && run.next && /^board:\d+$/.test(run.next.replay)) {
          watchBoardRun(run.next);
          return;
        }
        var next = !pending && run.next ? nextRun(run.next, run) : null;
        if (next) {
          page.runs++;
          pending = next;
        }
        if (pending) {
          start(pending);
          return;
        }
        if (watching && exitStatus === 2) canvas.hidden = true;  // the note says why
        if (page.state !== 'failed') page.state = 'ended';
        status.textContent = scripted ? 'Scripted run finished.'
                           : watching ? (exitStatus === 2 ? '' : 'The replay has ended.')
                                      : 'The game has ended.';
        if (scripted || page.state !== 'ended') return;
        if (exitStatus !== 2) {
          againButton.textContent = watching ? 'Watch again' : 'Play again';
          againButton.hidden = false;
        }
        playButton.hidden = !watching;
        (againButton.hidden ? playButton : againButton).focus();
      },
    };
    var module = {
      canvas: canvas,
      wasmBinary: gameFiles.wasm,
      getPreloadedPackage: function () { return gameFiles.data; },
      varnoxScript: scripted,
      varnoxParams: run.params,
      varnoxPage: hooks,
      preRun: [function () {
        var settings = scripted ? null : stored('settings');
        if (settings !== null) module.FS.writeFile(SETTINGS_PATH, settings);
        if (run.keysText !== null) module.FS.writeFile(SCRIPT_KEYS_PATH, run.keysText);
        if (run.replayBytes !== null)
          module.FS.writeFile(WATCH_REPLAY_PATH, new Uint8Array(run.replayBytes));
        if (run.stateBytes) module.FS.writeFile(LOAD_STATE_PATH, new Uint8Array(run.stateBytes));
      }],
      onRuntimeInitialized: function () {
        run.module = module;  // the game's own settings reader, for the Settings box
        if (window.VarnoxBoard && window.VarnoxBoard.present()) askGame('varnox_board_here');
        page.state = 'running';
        run.stop = hooks.stopRun;
        if (!watching) status.textContent = '';
        canvas.focus();
      },
      print: function (text) { console.log(text); },
      printErr: function (text) {
        console.warn(text);
        if (/^varnox: /.test(text)) say(text.slice('varnox: '.length));
      },
      onAbort: function (what) { fail('The game stopped: ' + what); },
    };
    window.createVarnox(module);
  }
})();

// records.js -- what the browser keeps of the player's games, in localStorage: the best 10 scores
// and the newest replays (the desktop game's files, each the whole run of games it was recorded
// in), with those the best scores name kept beside the newest. Where storage is full or turned
// off, the trouble handler hears it once and the game plays on.
window.VarnoxRecords = (function () {
  'use strict';

  var PREFIX = 'varnox.';
  var BEST_KEPT = 10;
  var REPLAYS_KEPT = 20;
  var SHIP_NAMES = {1: 'TYPE-A', 2: 'TYPE-B'};
  var onTrouble = function () {};

  function get(name) {
    try {
      return window.localStorage.getItem(PREFIX + name);
    } catch (e) {
      onTrouble();
      return null;
    }
  }

  function set(name, value) {
    try {
      window.localStorage.setItem(PREFIX + name, value);
      return true;
    } catch (e) {
      onTrouble();
      return false;
    }
  }

  function remove(name) {
    try {
      window.localStorage.removeItem(PREFIX + name);
    } catch (e) {}
  }

  function readList(name) {
    try {
      var list = JSON.parse(get(name) || '[]');
      return Array.isArray(list) ? list : [];
    } catch (e) {
      return [];  // a damaged list starts again; the replays it named stay until pruned
    }
  }

  function two(n) { return (n < 10 ? '0' : '') + n; }

  // A run's name, as the desktop names its replay files: its UTC start, to the millisecond.
  function runId(when) {
    var ms = when.getUTCMilliseconds();
    return '' + when.getUTCFullYear() + two(when.getUTCMonth() + 1) + two(when.getUTCDate()) +
           '-' + two(when.getUTCHours()) + two(when.getUTCMinutes()) + two(when.getUTCSeconds()) +
           '-' + (ms < 100 ? '0' : '') + two(ms) + '-web';
  }

  function scores() {
    return readList('scores').filter(function (entry) {
      return entry && typeof entry.score === 'number' && typeof entry.replay === 'string';
    });
  }

  // The newest REPLAYS_KEPT replays and those the best scores name; the others go.
  function prune(ids) {
    var named = {};
    scores().forEach(function (entry) { named[entry.replay] = true; });
    var kept = ids.filter(function (id, index) { return index < REPLAYS_KEPT || named[id]; });
    ids.forEach(function (id) { if (kept.indexOf(id) < 0) remove('replay.' + id); });
    return kept;
  }

  // A game of the run ended: the run's replay so far replaces the one stored, and the game joins
  // the best scores if it ranks (an equal score ranks below the older one). A game that does not
  // count (quit, or played with practice) is kept as a replay alone. Returns the game's place
  // among its ship's best kept (from 1), or 0 when it is not among them.
  function gameFinished(run, game) {
    var list = scores();
    var at = 0, place = 0;
    while (at < list.length && list[at].score >= game.score) at++;
    if (at < BEST_KEPT && game.counts !== false) {
      list.splice(at, 0, {score: game.score, ship: game.ship, date: new Date().toISOString(),
                          replay: run, game: game.game, end: game.end});
      set('scores', JSON.stringify(list.slice(0, BEST_KEPT)));
      place = list.slice(0, at + 1).filter(function (entry) {
        return entry.ship === game.ship;
      }).length;
    }
    var ids = readList('replays').filter(function (id) { return id !== run; });
    ids.unshift(run);
    ids = prune(ids);
    set('replays', JSON.stringify(ids));
    if (!set('replay.' + run, game.replay)) {
      // Full: the oldest replays no score names make room, and the save is tried once more.
      var named = {};
      scores().forEach(function (entry) { named[entry.replay] = true; });
      var spare = ids.filter(function (id) { return id !== run && !named[id]; }).slice(-5);
      spare.forEach(function (id) { remove('replay.' + id); });
      ids = ids.filter(function (id) { return spare.indexOf(id) < 0; });
      set('replays', JSON.stringify(ids));
      set('replay.' + run, game.replay);
    }
    return place;
  }

  // A stored replay goes; the best scores that name it stay, without it.
  function deleteReplay(id) {
    var ids = readList('replays');
    if (ids.indexOf(id) < 0) return false;
    remove('replay.' + id);
    return set('replays', JSON.stringify(ids.filter(function (kept) { return kept !== id; })));
  }

  function download(id) {
    var text = get('replay.' + id);
    if (text === null) return false;
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], {type: 'text/plain'}));
    link.download = id + '.replay';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
    return true;
  }

  // The best scores as a list of rows: rank, score, ship, date, and what can be done with each.
  function render(list, actions) {
    list.textContent = '';
    var entries = scores();
    if (!entries.length) {
      var none = document.createElement('li');
      none.className = 'none';
      none.textContent = 'No game played in this browser yet.';
      list.appendChild(none);
    }
    entries.forEach(function (entry) {
      var row = document.createElement('li');
      var text = document.createElement('span');
      text.textContent = entry.score + ' · ' + (SHIP_NAMES[entry.ship] || 'ship ' + entry.ship) +
                         ' · ' + String(entry.date).replace('T', ' ').slice(0, 16) + ' UTC';
      row.appendChild(text);
      var stored = get('replay.' + entry.replay) !== null;
      [['Download replay', function () { download(entry.replay); }],
       ['Watch', function () { actions.watch(get('replay.' + entry.replay), entry.game); }]]
          .forEach(function (pair) {
            var button = document.createElement('button');
            button.type = 'button';
            button.textContent = pair[0];
            button.disabled = !stored;
            button.addEventListener('click', pair[1]);
            row.appendChild(button);
          });
      list.appendChild(row);
    });
  }

  return {
    get: get,
    set: set,
    setTroubleHandler: function (handler) { onTrouble = handler; },
    runId: runId,
    scores: scores,
    bestScore: function () { var list = scores(); return list.length ? list[0].score : 0; },
    gameFinished: gameFinished,
    replayIds: function () { return readList('replays'); },  // newest first
    deleteReplay: deleteReplay,
    download: download,
    render: render,
  };
})();

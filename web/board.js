// board.js -- finished games to the score board the page is served from, as the desktop game sends
// them: only when the player turned it on, under the name they chose; the board's token for that
// name is kept in localStorage. A game the board could not be reached for waits in a small outbox
// in the browser and goes at the next start. Every answer is one line on the page.
//
// With sending on, the page also keeps one ticket from the board in its storage: a seed issued to
// this name alone. The next session starts on it at once (no wait on the network), sealed: its
// replay names the ticket and the board credits its games to this name only. The next ticket is
// fetched while that session plays; without one a session is open, seeded as always.
window.VarnoxBoard = (function () {
  'use strict';

  var API = '/api/v1';
  var NAME = /^[A-Za-z0-9 ._-]{1,12}$/;
  var TIMEOUT_MS = 10000;
  var ANSWER_MAX = 64 * 1024;   // the board's answers are small; a larger one is no answer
  var OUTBOX_KEPT = 20;
  var VERDICT_POLLS = 30;       // a verdict is asked for once a second, this many times at most
  var TICKET_MARGIN_MS = 24 * 3600 * 1000;  // a ticket this close to its end is not started on
  var Records = window.VarnoxRecords;
  var present = false;
  var tell = function () {};

  // The answer's text, read no further than ANSWER_MAX bytes: a longer one is cut off unread.
  function readCapped(response) {
    var length = Number(response.headers.get('Content-Length') || 0);
    if (length > ANSWER_MAX || !response.body) {
      if (response.body) response.body.cancel();
      return length > ANSWER_MAX ? Promise.reject(new Error('the board answered too much'))
                                 : response.text();
    }
    var reader = response.body.getReader(), chunks = [], size = 0;
    function next() {
      return reader.read().then(function (part) {
        if (part.done) return new TextDecoder().decode(concat(chunks, size));
        size += part.value.length;
        if (size > ANSWER_MAX) {
          reader.cancel();
          throw new Error('the board answered too much');
        }
        chunks.push(part.value);
        return next();
      });
    }
    return next();
  }

  function concat(chunks, size) {
    var all = new Uint8Array(size), at = 0;
    chunks.forEach(function (chunk) {
      all.set(chunk, at);
      at += chunk.length;
    });
    return all;
  }

  // One call: JSON both ways (or a replay's text up), a timeout, no redirects, a size cap.
  // Resolves {status, body}; rejects with a line for the player when the board gave no answer.
  function call(method, path, body, token, uploadKey) {
    var headers = {Accept: 'application/json'};
    if (token) headers.Authorization = 'Bearer ' + token;
    if (uploadKey) headers['Idempotency-Key'] = uploadKey;
    if (typeof body === 'object' && body !== null) {
      headers['Content-Type'] = 'application/json';
      body = JSON.stringify(body);
    }
    var abort = new AbortController();
    var timer = setTimeout(function () { abort.abort(); }, TIMEOUT_MS);
    return fetch(API + path, {method: method, headers: headers, body: body, redirect: 'error',
                              signal: abort.signal, credentials: 'omit'}).then(function (response) {
      return readCapped(response).then(function (text) {
        var json = null;
        try {
          json = JSON.parse(text);
        } catch (e) {
          throw new Error('the board answered ' + response.status + ' with no JSON');
        }
        return {status: response.status, body: json || {}};
      });
    }, function () {
      throw new Error(abort.signal.aborted ? 'the board did not answer in time'
                                           : 'offline, will retry');
    }).finally(function () { clearTimeout(timer); });
  }

  function settings() {
    return {on: Records.get('board.on') === 'yes', name: Records.get('board.name') || '',
            token: Records.get('board.token'), tokenName: Records.get('board.token-name'),
            taken: Records.get('board.taken')};
  }

  function outbox() {
    try {
      var list = JSON.parse(Records.get('board.outbox') || '[]');
      return Array.isArray(list) ? list : [];
    } catch (e) {
      return [];
    }
  }

  // One key per outbox entry: a send cut short and made again gets the board's first answer.
  function newUploadKey() {
    var bytes = new Uint8Array(16);
    crypto.getRandomValues(bytes);
    return 'page-' + Array.prototype.map.call(bytes, function (b) {
      return (b + 256).toString(16).slice(1);
    }).join('');
  }

  function storedTicket() {
    try {
      var ticket = JSON.parse(Records.get('board.ticket') || 'null');
      if (ticket && ticket.name === settings().name && ticket.expires - TICKET_MARGIN_MS > Date.now() &&
          Number.isSafeInteger(ticket.ticket) && ticket.ticket > 0 &&
          Number.isInteger(ticket.seed) && ticket.seed >= 0 && ticket.seed <= 0xffffffff)
        return ticket;
    } catch (e) {}
    return null;
  }

  // A ticket for the next session when none is kept and sending is on; a failure says nothing
  // (the session is then open).
  function keepTicket() {
    var s = settings();
    if (!present || !s.on || storedTicket()) return Promise.resolve();
    return token(s).then(function (key) {
      return call('POST', '/tickets', {}, key);
    }).then(function (answer) {
      var t = answer.body;
      if (answer.status !== 201 || !Number.isSafeInteger(t.ticket) || !Number.isInteger(t.seed) ||
          !Number.isSafeInteger(t.lifetime))
        return;
      Records.set('board.ticket', JSON.stringify({ticket: t.ticket, seed: t.seed, name: s.name,
                                                  expires: Date.now() + t.lifetime * 1000}));
    }).catch(function () {});
  }

  function keepInOutbox(list) { Records.set('board.outbox', JSON.stringify(list.slice(-OUTBOX_KEPT))); }

  // The token for the chosen name: kept, or asked for once. A name taken on the board is not
  // asked for again until the player chooses another.
  function token(s) {
    if (s.token && s.tokenName === s.name) return Promise.resolve(s.token);
    if (s.taken === s.name) return Promise.reject(new Error('the name ' + s.name + ' is taken; ' +
                                                            'choose another in Score board'));
    return call('POST', '/players', {name: s.name}).then(function (answer) {
      if (answer.status === 409) {
        Records.set('board.taken', s.name);
        throw new Error('the name ' + s.name + ' is taken; choose another in Score board');
      }
      if (answer.status !== 201 || typeof answer.body.token !== 'string')
        throw new Error('rejected: ' + (answer.body.error || 'answer ' + answer.status));
      Records.set('board.token', answer.body.token);
      Records.set('board.token-name', s.name);
      Records.set('board.player', String(answer.body.player));
      return answer.body.token;
    });
  }

  function verdict(run, ship, player, polls) {
    return call('GET', '/runs/' + run).then(function (answer) {
      var status = answer.body.status;
      if (status === 'pending' && polls > 0) {
        return new Promise(function (resolve) { setTimeout(resolve, 1000); }).then(function () {
          return verdict(run, ship, player, polls - 1);
        });
      }
      if (status === 'rejected') return 'rejected: ' + (answer.body.reason || 'no reason given');
      if (status === 'failed') return 'not verified: the board failed; not held against the run';
      if (status !== 'accepted') return 'sent, not yet verified';
      return call('GET', '/boards/' + ship + '?period=week&around=' + player).then(function (b) {
        var mine = (b.body.entries || []).filter(function (e) { return e.run === run; })[0];
        return mine ? '#' + mine.rank + ' this week' : 'accepted';
      }, function () { return 'accepted'; });
    });
  }

  // Sends one game's replay; true when the board took it (or refused it for good).
  function send(item) {
    var s = settings();
    return token(s).then(function (key) {
      return call('POST', '/runs', item.replay, key, item.key);
    }).then(function (answer) {
      if (answer.status === 401) {
        Records.set('board.token', '');
        throw new Error('rejected: the board no longer knows this name\'s token; will retry');
      }
      var taken = answer.status === 202 || answer.status === 200;  // 200: the runs were there
      if (!taken || !Array.isArray(answer.body.runs) || !answer.body.runs.length) {
        tell('Board: rejected: ' + (answer.body.error || 'answer ' + answer.status));
        return answer.status < 500 && answer.status !== 429;  // a busy board is tried again
      }
      var run = answer.body.runs[0];
      page().board.push({run: run.id});
      return verdict(run.id, item.ship, Records.get('board.player') || '', VERDICT_POLLS).then(
          function (line) {
            tell('Board: ' + line);
            return true;
          });
    }).catch(function (error) {
      tell('Board: ' + error.message);
      return false;  // kept: a taken name's game waits for the new name, an offline board for later
    });
  }

  function page() { return window.varnox; }

  // Sends what waits in the outbox, oldest first, one at a time; a game finished meanwhile waits
  // its turn.
  var flushing = false;
  function flush() {
    var list = outbox();
    if (flushing || !list.length || !settings().on) return;
    flushing = true;
    send(list[0]).then(function (done) {
      flushing = false;
      if (!done) return;
      keepInOutbox(outbox().slice(1));
      keepTicket().then(flush);
    });
  }

  function showPanel(panel) {
    var s = settings();
    var name = panel.querySelector('#board-name');
    var on = panel.querySelector('#board-on');
    name.value = s.name;
    on.checked = s.on;
    panel.hidden = false;
    panel.querySelector('#board-save').addEventListener('click', function () {
      var note = panel.querySelector('#board-note');
      var wanted = name.value.trim();
      if (on.checked && !NAME.test(wanted)) {
        note.textContent = 'A name has 1 to 12 letters, digits, spaces, "-", "_" or ".".';
        return;
      }
      Records.set('board.name', wanted);
      Records.set('board.on', on.checked ? 'yes' : 'no');
      if (!on.checked) {
        note.textContent = 'Nothing is sent.';
        return;
      }
      // The name is asked for now, so a taken one is known at once; the games waiting go once
      // the board has given it.
      note.textContent = 'Asking the board for ' + wanted + '…';
      token(settings()).then(function () {
        note.textContent = 'Finished games go to this board as ' + wanted + '.';
        keepTicket().then(flush);
      }, function (error) {
        note.textContent = error.message.charAt(0).toUpperCase() + error.message.slice(1) + '.';
      });
    });
    document.getElementById('board-link').hidden = false;
  }

  return {
    // Looks for a board on the page's own site; with one, offers the panel and sends what waits.
    start: function (panel, say) {
      tell = say;
      return call('GET', '/boards/1?period=week&limit=1').then(function (answer) {
        present = answer.status === 200 && Array.isArray(answer.body.entries);
        if (!present) return;
        showPanel(panel);
        keepTicket().then(flush);
      }, function () {});
    },

    present: function () { return present; },

    // The board's top 10 of a ship this week or of all time, for the game's High scores: lines
    // "rank\tscore\tname\trun\tgame" and a problem ("" for none); never rejects.
    top: function (ship, period) {
      return call('GET', '/boards/' + ship + '?period=' + (period === 'all' ? 'all' : 'week') +
                  '&limit=10').then(function (answer) {
        if (answer.status !== 200 || !Array.isArray(answer.body.entries))
          return {lines: '', problem: 'the board answered ' + answer.status};
        return {problem: '', lines: answer.body.entries.slice(0, 10).map(function (entry) {
          var name = String(entry.name).replace(/[^ -~]/g, '?').slice(0, 12);
          return [Number(entry.rank), Number(entry.score), name, Number(entry.run) || 0,
                  Number(entry.game) || 0].join('\t');
        }).join('\n')};
      }, function (error) { return {lines: '', problem: error.message}; });
    },

    // The ticket a new session starts on, taken from the storage: {ticket, seed}, or null for an
    // open session. Read at once, before the board is looked for: a start never waits.
    takeTicket: function () {
      var ticket = settings().on ? storedTicket() : null;
      Records.set('board.ticket', '');
      return ticket && {ticket: ticket.ticket, seed: ticket.seed};
    },

    // A game finished: to the board if it is on (a quit game is no run).
    submit: function (game) {
      if (!present || !settings().on || !game.boardReplay) return;
      var list = outbox();
      list.push({replay: game.boardReplay, ship: game.ship, key: newUploadKey()});
      keepInOutbox(list);
      flush();
    },
  };
})();

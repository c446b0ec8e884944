// service-worker.js -- keeps the page's files in the browser, so the game starts and plays offline
// after the first visit. The network comes first, so a new build is seen as soon as it is served;
// only when the server cannot be reached do the kept copies answer. Nothing else passes through
// it: the board's API and anything outside the page's own files go to the network untouched.
'use strict';

var CACHE = 'varnox-@PROJECT_VERSION@';
var FILES = ['index.html', 'page.js', 'page.css', 'records.js', 'board.js', 'varnox.js', 'varnox.wasm',
             'varnox.data', 'manifest.webmanifest', 'icon-32.png', 'icon-128.png', 'icon-256.png'];

var scope = new URL(self.registration.scope);

// The kept file a request stands for: one of FILES in the page's folder (the folder itself, with
// any query, is index.html), or null.
function keptName(request) {
  if (request.method !== 'GET') return null;
  var url = new URL(request.url);
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return null;
  var name = url.pathname.slice(scope.pathname.length) || 'index.html';
  return FILES.indexOf(name) >= 0 ? name : null;
}

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES);
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('varnox-') === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var name = keptName(event.request);
  if (name === null) return;
  var key = new URL(name, scope).href;
  event.respondWith(fetch(event.request).then(function (response) {
    if (response.ok && response.type === 'basic') {
      var copy = response.clone();
      caches.open(CACHE).then(function (cache) { return cache.put(key, copy); });
    }
    return response;
  }, function () {
    return caches.match(key).then(function (kept) {
      return kept || Response.error();
    });
  }));
});

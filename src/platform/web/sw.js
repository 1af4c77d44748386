// The page's service worker: keeps the game's files so the page installs and
// plays without the network. Every file comes from the network first while
// there is one, so a new build is played at once and replaces the kept copy;
// the build's id below makes each build a new worker that drops the old cache.
'use strict';
var build = '@BUILD@';
var cacheName = 'rauchweg-' + build;
var files = ['./', 'index.html', 'words.js', 'rauchweg.js', 'rauchweg.wasm', 'build.json',
  'favicon.png', 'icon-256.png', 'manifest.webmanifest'];
// The page's words in English (words.js); the browser's first German or
// English language chooses, as on the page before the game has loaded.
try { importScripts('words.js'); } catch (e) { /* German then */ }
function t(text) {
  var list = (self.navigator && self.navigator.languages) || [];
  for (var i = 0; i < list.length; i++) {
    var m = /^(de|en)([-_.@]|$)/i.exec(list[i] || '');
    if (m) return m[1].toLowerCase() === 'en' && self.rauchwegWords && self.rauchwegWords[text] || text;
  }
  return self.rauchwegWords && self.rauchwegWords[text] || text;
}

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(cacheName).then(function (c) {
    return c.addAll(files.map(function (f) { return new Request(f, { cache: 'reload' }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) {
      return n.indexOf('rauchweg-') === 0 && n !== cacheName;
    }).map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (e) {
  var req = e.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  e.respondWith(fetch(req).then(function (res) {
    if (res.ok && res.type === 'basic') {
      var copy = res.clone();
      // The page's address with its query (?testclock) or #level is the page.
      var key = req.mode === 'navigate' ? new URL('./', self.location).href : req;
      caches.open(cacheName).then(function (c) { return c.put(key, copy); });
    }
    return res;
  }, function () {
    var key = req.mode === 'navigate' ? new URL('./', self.location).href : req;
    return caches.open(cacheName).then(function (c) {
      return c.match(key, { ignoreSearch: true });
    }).then(function (hit) {
      return hit || new Response(t('Rauchweg: ohne Netz und nicht gespeichert: ') + req.url,
        { status: 503, headers: { 'Content-Type': 'text/plain; charset=utf-8' } });
    });
  }));
});

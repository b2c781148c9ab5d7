// The offline cache: the site's files, fetched once when this worker installs, are then served
// from the cache, so the game starts without a network after the first visit. site-files.js,
// written with the site, names the files and a version taken from their contents: a new site
// is a new version, cached afresh, and the old cache is dropped once the new one is in use.
importScripts('site-files.js');

const cacheName = `dxv-${self.siteFiles.version}`;

self.addEventListener('install', (event) => {
    event.waitUntil(
        caches
            .open(cacheName)
            .then((cache) => cache.addAll(self.siteFiles.files))
            .then(() => self.skipWaiting()),
    );
});

self.addEventListener('activate', (event) => {
    event.waitUntil(
        caches
            .keys()
            .then((names) =>
                Promise.all(
                    names.filter((name) => name !== cacheName).map((name) => caches.delete(name)),
                ),
            )
            .then(() => self.clients.claim()),
    );
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) {
        return;
    }
    event.respondWith(
        caches
            .open(cacheName)
            .then((cache) => cache.match(request, { ignoreSearch: true }))
            .then((cached) => cached ?? fetch(request)),
    );
});

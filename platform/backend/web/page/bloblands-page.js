// Starts Bloblands in this page: one tab at a time, the progress kept in the browser's
// persistent storage (IndexedDB, mounted at /save), the packed content at /content, the
// DejaVu faces loaded before the first text is drawn, and a service worker that keeps the
// page playable offline.
'use strict';

(() => {
  const notice = document.getElementById('notice');
  const say = (text) => {
    notice.hidden = false;
    notice.firstElementChild.textContent = text;
  };
  const params = new URLSearchParams(location.search);

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('service-worker.js').catch((err) => {
      console.warn('Bloblands: no offline copy:', err);
    });
  }

  // A second copy would load the progress as it was and later write over what the first one
  // saved since: the second tab is turned away instead.
  const refuse = () => {
    say('Bloblands is already open in another tab or window. Play there, or close it and ' +
        'reload this page.');
  };

  const fonts = () => {
    if (!('FontFace' in window)) return Promise.resolve();
    const faces = [new FontFace('BloblandsSans', 'url(DejaVuSans.ttf)', {weight: '400'}),
                   new FontFace('BloblandsSans', 'url(DejaVuSans-Bold.ttf)', {weight: '700'})];
    return Promise.all(faces.map((face) => face.load().then((f) => document.fonts.add(f))))
        .catch((err) => console.warn('Bloblands: the fonts did not load:', err));
  };

  // Emscripten 3.1.6's FS.rename over an existing file leaves the replaced file in its table of
  // names: every save (a temporary file renamed over the old one) kept the old contents in
  // memory, and once the file was deleted a lookup found the replaced one again, so a battle
  // removed at the end of a stage came back from the dead. The replaced file is dropped here.
  const keepReplacedFilesGone = (FS) => {
    const rename = FS.rename;
    FS.rename = (oldPath, newPath) => {
      let moved = null, replaced = null;
      try {
        moved = FS.lookupPath(oldPath).node;
        replaced = FS.lookupPath(newPath).node;
      } catch (err) {
        replaced = null;
      }
      rename(oldPath, newPath);
      if (replaced && replaced !== moved && !FS.isDir(replaced.mode)) FS.hashRemoveNode(replaced);
    };
  };

  const start = () => {
    const args = ['--data-dir', '/save'];
    // For tests and benchmarks: ?seed=N fixes the random generator, ?trace=1 writes /trace.jsonl,
    // ?autoplay=N lets the built-in bot play N stages, ?start=Menu or Gameplay skips ahead.
    if (/^[0-9]{1,10}$/.test(params.get('seed') || '')) args.push('--seed', params.get('seed'));
    if (params.get('trace') === '1') args.push('--trace', '/trace.jsonl');
    if (/^[0-9]{1,3}$/.test(params.get('autoplay') || '')) args.push('--autoplay', params.get('autoplay'));
    if (['Menu', 'Gameplay'].includes(params.get('start'))) args.push('--start', params.get('start'));
    const page = {started: performance.now(), storage: 'pending'};
    window.Module = {
      canvas: document.getElementById('game'),
      arguments: args,
      bloblandsPage: page,
      preRun: [() => {
        const FS = Module.FS;
        keepReplacedFilesGone(FS);
        FS.mkdir('/save');
        FS.mount(FS.filesystems.IDBFS, {}, '/save');
        Module.addRunDependency('bloblands-save');
        FS.syncfs(true, (err) => {
          page.storage = err ? 'unavailable' : 'loaded';
          if (err) console.error('Bloblands: the stored progress could not be read', err);
          Module.removeRunDependency('bloblands-save');
        });
      }],
      onRuntimeInitialized: () => { notice.hidden = true; },
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onAbort: (what) => say('Bloblands stopped: ' + what + '. Reload the page to play on.'),
    };
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist();
    fonts().then(() => {
      const script = document.createElement('script');
      script.src = 'bloblands.js';
      script.onerror = () => say('Bloblands could not be loaded. Check the connection and reload.');
      document.body.appendChild(script);
    });
  };

  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request('bloblands-game', {ifAvailable: true}, (lock) => {
      if (!lock) {
        refuse();
        return undefined;
      }
      start();
      // Held while the page lives; the browser lets it go when the tab closes.
      return new Promise(() => {});
    });
  } else if ('BroadcastChannel' in window) {
    // Without Web Locks: a running copy answers the question of a new one.
    const channel = new BroadcastChannel('bloblands-game');
    let answered = false;
    channel.onmessage = (e) => { if (e.data === 'here') answered = true; };
    channel.postMessage('who');
    setTimeout(() => {
      if (answered) {
        refuse();
        return;
      }
      channel.onmessage = (e) => { if (e.data === 'who') channel.postMessage('here'); };
      start();
    }, 300);
  } else {
    start();
  }
})();

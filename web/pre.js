// Runs inside the game's module before it starts: the preference folder lives on
// IndexedDB-backed storage (IDBFS). It is read in before main runs, and written
// out after every file sync under it (web/library.js) and when the page asks
// (Module.flushStore on page hide). One write-out runs at a time; requests made
// meanwhile are served by one more write-out after it.
(function () {
  // Where SDL_GetPrefPath("Bowhold", "Bowhold") puts the store in a browser.
  var folder = '/libsdl/Bowhold/Bowhold';
  var state = { readFailed: false, busy: false, retries: 0, again: false, requested: 0, flushes: 0, errors: 0, lastMs: 0, maxMs: 0 };
  Module['storeState'] = state;

  function flush() {
    var start = performance.now();
    state.busy = true;
    state.again = false;
    FS.syncfs(false, function (err) {
      state.busy = false;
      if (err) {
        // A file that SQLite made and removed while the write-out ran fails it; the next one goes through.
        state.errors++;
        if (state.retries++ < 3) state.again = true;
        else console.error('bowhold: the profile could not be written to browser storage: ' + err);
      } else {
        state.retries = 0;
        state.flushes++;
      }
      state.lastMs = performance.now() - start;
      state.maxMs = Math.max(state.maxMs, state.lastMs);
      if (state.again) flush();
    });
  }

  Module['flushStore'] = function () {
    state.requested++;
    // Had the saved profile not been read, a write-out would replace it with the fresh one.
    if (state.readFailed) return;
    if (state.busy) state.again = true;
    else flush();
  };

  // Browsers keep sound off until the player touches the page; the page calls
  // this from its first touch (and later ones: a resumed context is left alone).
  Module['resumeAudio'] = function () {
    // A game paused (in the background) keeps its sound off until it resumes.
    if (typeof AL === 'undefined' || !AL.contexts || AL.paused) return;
    for (var id in AL.contexts) {
      var context = AL.contexts[id];
      if (context && context.audioCtx && context.audioCtx.state === 'suspended') context.audioCtx.resume();
    }
  };

  Module['preRun'] = [].concat(Module['preRun'] || [], function () {
    FS.mkdirTree(folder);
    FS.mount(FS.filesystems.IDBFS, {}, folder);
    addRunDependency('bowhold-store');
    FS.syncfs(true, function (err) {
      // The game starts either way, on a fresh profile that is then not written out.
      if (err) {
        state.readFailed = true;
        console.error('bowhold: the saved profile could not be read from browser storage, ' +
                      'so nothing will be saved in this session: ' + err);
      }
      removeRunDependency('bowhold-store');
    });
  });
})();

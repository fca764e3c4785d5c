// The game's file syncs in the browser. SQLite syncs its files when it commits
// (synchronous=FULL); emscripten's in-memory file system has nothing to sync, but
// the preference folder is mirrored into IndexedDB, so a sync of a file there
// asks the page to write the folder out (Module.flushStore, web/pre.js). The
// write is asynchronous: it lands a few milliseconds after the commit returns.
mergeInto(LibraryManager.library, {
  $bowholdSynced__deps: ['$FS'],
  $bowholdSynced: function (fd) {
    var stream = FS.getStream(fd);
    if (!stream) return {{{ cDefine('EBADF') }}};
    if (stream.node && stream.node.mount && stream.node.mount.type === FS.filesystems.IDBFS && Module['flushStore'])
      Module['flushStore']('sync');
    return 0;
  },
  fd_sync__sig: 'ii',
  fd_sync__deps: ['$bowholdSynced'],
  fd_sync: function (fd) { return bowholdSynced(fd); },
  __syscall_fdatasync__deps: ['$bowholdSynced'],
  __syscall_fdatasync: function (fd) { return -bowholdSynced(fd); },
});

// The user's folder in the page (XDG_DATA_HOME, /persist) lives in the browser's IndexedDB.
// It is read in before the game starts; a file renamed into it (the last step of every file
// the game replaces) is copied out whole, in one IndexedDB transaction, so a reload finds the
// old file or the new one. Copies run one after another.
Module.preRun = (Module.preRun || []).concat(function () {
  FS.mkdir("/persist");
  FS.mount(IDBFS, {}, "/persist");
  ENV.XDG_DATA_HOME = "/persist";
  addRunDependency("mimosa-persist");
  FS.syncfs(true, function () { removeRunDependency("mimosa-persist"); });
  let running = false, again = false;
  function copyOut() {
    if (running) { again = true; return; }
    running = true;
    FS.syncfs(false, function (error) {
      running = false;
      if (error) console.warn("mimosa-rush: the best count could not be kept in the browser's storage");
      if (Module.mimosaPersisted) Module.mimosaPersisted(!error);
      if (again) { again = false; copyOut(); }
    });
  }
  const rename = FS.rename;
  FS.rename = function (from, to) {
    const result = rename.apply(FS, arguments);
    if (String(to).indexOf("/persist/") === 0) copyOut();
    return result;
  };
});

// The user's folder in the page (XDG_DATA_HOME, /persist) lives in the browser's IndexedDB.
// A file renamed into it (the last step of every file the game replaces) is copied out whole,
// in one IndexedDB transaction, so a reload finds the old file or the new one. Copies run one
// after another.
//
// The folder is read in from IndexedDB before the game starts, or, when the page sets
// Module.mimosaReadPersistLater, beside the game's start-up: the page then holds every key
// until Module.mimosaPersistIn is true (and calls Module.mimosaOnPersistIn then), and the
// game reaches the folder only from the result screen, so nothing is read or written there
// before it is in. Opening IndexedDB takes longer than drawing the title's first frame.
Module.preRun = (Module.preRun || []).concat(function () {
  FS.mkdir("/persist");
  FS.mount(IDBFS, {}, "/persist");
  ENV.XDG_DATA_HOME = "/persist";
  let readIn = false, running = false, again = false;
  const later = !!Module.mimosaReadPersistLater;
  if (!later) addRunDependency("mimosa-persist");
  FS.syncfs(true, function (error) {
    if (error) console.warn("mimosa-rush: the best count could not be read from the browser's storage");
    readIn = true;
    Module.mimosaPersistIn = true;
    if (later) {
      if (Module.mimosaOnPersistIn) Module.mimosaOnPersistIn();
    } else {
      removeRunDependency("mimosa-persist");
    }
    if (again) { again = false; copyOut(); }
  });
  function copyOut() {
    // A copy out before the read-in has finished would remove what is stored and not yet read.
    if (running || !readIn) { again = true; return; }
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

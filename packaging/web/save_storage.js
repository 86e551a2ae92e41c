// The save's folder (SDL's preference folder, /libsdl/<app>/) lives in the browser's IndexedDB:
// mounted and read back before the game starts, copied back after each change the game commits
// (platform/prefs/saved_file_web.cpp).
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
  FS.mkdir('/libsdl');
  FS.mount(IDBFS, {}, '/libsdl');
  addRunDependency('rcflight-save');
  FS.syncfs(true, function(error) {
    if (error) console.error('The save could not be read from the browser: ' + error);
    removeRunDependency('rcflight-save');
  });
});

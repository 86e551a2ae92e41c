// emscripten 3.1.6's OpenAL hands a source's id where its state function takes the source
// itself in the calls on several sources at once (alSourcePlayv, alSourceStopv, alSourceRewindv,
// alSourcePausev), which throws in the page: these take each source through the one-source call.
mergeInto(LibraryManager.library, {
  alSourcePlayv__deps: ['alSourcePlay'],
  alSourcePlayv__proxy: 'sync',
  alSourcePlayv__sig: 'vii',
  alSourcePlayv: function(count, pSourceIds) {
    for (var i = 0; i < count; ++i) _alSourcePlay(HEAP32[(pSourceIds >> 2) + i]);
  },
  alSourceStopv__deps: ['alSourceStop'],
  alSourceStopv__proxy: 'sync',
  alSourceStopv__sig: 'vii',
  alSourceStopv: function(count, pSourceIds) {
    for (var i = 0; i < count; ++i) _alSourceStop(HEAP32[(pSourceIds >> 2) + i]);
  },
  alSourceRewindv__deps: ['alSourceRewind'],
  alSourceRewindv__proxy: 'sync',
  alSourceRewindv__sig: 'vii',
  alSourceRewindv: function(count, pSourceIds) {
    for (var i = 0; i < count; ++i) _alSourceRewind(HEAP32[(pSourceIds >> 2) + i]);
  },
  alSourcePausev__deps: ['alSourcePause'],
  alSourcePausev__proxy: 'sync',
  alSourcePausev__sig: 'vii',
  alSourcePausev: function(count, pSourceIds) {
    for (var i = 0; i < count; ++i) _alSourcePause(HEAP32[(pSourceIds >> 2) + i]);
  },
});

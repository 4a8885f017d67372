// The page side of the browser platform: canvas sizing, the page's events, Web
// Audio and local storage. Linked with --js-library; the C++ side is
// web_view.cpp, web_audio_backend.cpp and web_storage.cpp.
mergeInto(LibraryManager.library, {
  // Where the browser can suspend WebAssembly (its JavaScript promise
  // integration), the page's instance is made with stage_web_yield as an
  // import that suspends (from Module.wasmBinary when the page fetched the
  // wasm itself): a driver started by stage_web_start_driven then
  // gives the browser its turn in the middle of its run. Emscripten's own
  // instantiation is kept otherwise.
  $StageWeb__postset:
    "if (typeof WebAssembly == 'object' && typeof WebAssembly.Suspending == 'function' &&" +
    "    typeof WebAssembly.promising == 'function' && !Module['instantiateWasm']) {" +
    "  Module['instantiateWasm'] = function(imports, receiveInstance) {" +
    "    for (var group in imports) for (var name in imports[group]) {" +
    "      if (imports[group][name] === _stage_web_yield) {" +
    "        imports[group][name] = new WebAssembly.Suspending(_stage_web_yield);" +
    "        StageWeb.suspendable = true;" +
    "      }" +
    "    }" +
    "    var fromBytes = function() {" +
    "      return getBinaryPromise().then(function(bytes) { return WebAssembly.instantiate(bytes, imports); });" +
    "    };" +
    "    var made = !Module['wasmBinary'] && typeof WebAssembly.instantiateStreaming == 'function' &&" +
    "               typeof fetch == 'function'" +
    "      ? fetch(wasmBinaryFile, { credentials: 'same-origin' })" +
    "          .then(function(response) { return WebAssembly.instantiateStreaming(response, imports); })" +
    "          .catch(fromBytes)" +
    "      : fromBytes();" +
    "    made.then(function(result) { receiveInstance(result.instance, result.module); }," +
    "              function(reason) { err('failed to prepare the wasm: ' + reason); abort(reason); });" +
    "    return {};" +
    "  };" +
    "}",
  $StageWeb: {
    installed: false,
    // True once the instance was made with a suspending stage_web_yield.
    suspendable: false,
    // The driver's way back after the browser's next task (made on first use).
    channel: null,
    waiting: null,
    nextTask: function(resume) {
      if (!StageWeb.channel) {
        StageWeb.channel = new MessageChannel();
        StageWeb.waiting = [];
        StageWeb.channel.port1.onmessage = function() {
          var next = StageWeb.waiting.shift();
          if (next) next();
        };
      }
      StageWeb.waiting.push(resume);
      StageWeb.channel.port2.postMessage(0);
    },
    hidden: function() {
      return document.hidden || !!(window.matchMedia && window.matchMedia('(orientation: portrait)').matches);
    },
    guard: function() {
      if (!(history.state && history.state.stageBackGuard)) history.pushState({ stageBackGuard: true }, '');
    },
    // Back out of the page: past the guard when it is there. Going back is
    // asynchronous and does nothing where there is no entry before the page,
    // so the guard is put back once the page is seen to have stayed.
    leave: function() {
      history.go(history.state && history.state.stageBackGuard ? -2 : -1);
      setTimeout(function() { if (!document.hidden) StageWeb.guard(); }, 1000);
    },
    // Touches asked of the browser's own input (stage_web_request_pointer):
    // waiting for a driver to take them, taken and waiting for their trusted
    // event, and the last ticket whose event has come.
    asked: [],
    taken: [],
    arrivedTicket: 0,
    nextTicket: 1,
    pointerAt: null,
    // A trusted pointer event that is the next taken touch marks it arrived.
    noteTrusted: function(e) {
      if (!e.isTrusted || !StageWeb.taken.length || StageWeb.taken[0].type !== e.type) return;
      StageWeb.arrivedTicket = StageWeb.taken.shift().ticket;
    },
    // pointerId -> the engine's touch id (the smallest id not in use); made by stage_web_install
    // (a library object's fields are written out as plain data).
    touches: null,
    smallestFreeTouchId: function() {
      var used = new Set(StageWeb.touches.values());
      var id = 0;
      while (used.has(id)) ++id;
      return id;
    },
  },

  stage_web_fit_canvas__deps: ['$StageWeb'],
  stage_web_fit_canvas: function(outWidth, outHeight, outRatio) {
    var canvas = Module['canvas'];
    var ratio = window.devicePixelRatio || 1;
    var rect = canvas.getBoundingClientRect();
    var width = Math.max(1, Math.round(rect.width * ratio));
    var height = Math.max(1, Math.round(rect.height * ratio));
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    HEAP32[outWidth >> 2] = width;
    HEAP32[outHeight >> 2] = height;
    HEAPF32[outRatio >> 2] = ratio;
  },

  // WebGL through emscripten's EGL: ask for a drawing buffer that is kept between frames.
  stage_web_preserve_drawing_buffer: function() {
    EGL.contextAttributes.preserveDrawingBuffer = true;
  },

  stage_web_install__deps: ['$StageWeb', '$StageAudio', 'malloc', 'free'],
  stage_web_install: function() {
    if (StageWeb.installed) return;
    StageWeb.installed = true;
    StageWeb.touches = new Map();
    var canvas = Module['canvas'];
    canvas.style.touchAction = 'none';
    // For the console and the browser test: "none" until the page has made its audio context.
    Module['stageAudioState'] = function() {
      return StageAudio.context ? StageAudio.context.state : 'none';
    };
    var toCanvasPixels = function(e) {
      var rect = canvas.getBoundingClientRect();
      return [(e.clientX - rect.left) * canvas.width / Math.max(1, rect.width),
              (e.clientY - rect.top) * canvas.height / Math.max(1, rect.height)];
    };
    var send = function(phase, e) {
      var id = StageWeb.touches.get(e.pointerId);
      if (id === undefined) return;
      var p = toCanvasPixels(e);
      Module['_stage_web_touch'](phase, id, p[0], p[1]);
    };
    ['pointerdown', 'pointermove', 'pointerup'].forEach(function(type) {
      canvas.addEventListener(type, StageWeb.noteTrusted);
    });
    Module['stageTakeInput'] = function() {
      var asked = StageWeb.asked;
      StageWeb.asked = [];
      StageWeb.taken = StageWeb.taken.concat(asked);
      return asked.map(function(a) { return { ticket: a.ticket, type: a.type, x: a.x, y: a.y }; });
    };
    canvas.addEventListener('pointerdown', function(e) {
      // Mouse: the main button only; touch and pen: every contact.
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      // A mouse button's press is a gesture; a touch becomes one on its release (below).
      if (e.pointerType === 'mouse') StageAudio.unlock();
      if (StageWeb.touches.has(e.pointerId)) return;
      StageWeb.touches.set(e.pointerId, StageWeb.smallestFreeTouchId());
      // Moves and the release still come here when the finger leaves the canvas.
      try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
      send(0, e);
      e.preventDefault();
    });
    canvas.addEventListener('pointermove', function(e) {
      // A driver of the browser's input bringing its pointer to where a finger
      // is lifted (stage_web_request_pointer): not a move of the finger.
      if (e.isTrusted && StageWeb.taken.length && StageWeb.taken[0].type === 'pointerup') return;
      // Coalesced moves come as one: the game needs where the finger is, not every step of the way.
      send(1, e);
    });
    var finish = function(phase) {
      return function(e) {
        if (e.pointerType === 'mouse' && e.button !== 0 && e.type === 'pointerup') return;
        send(phase, e);
        StageWeb.touches.delete(e.pointerId);
      };
    };
    canvas.addEventListener('pointerup', finish(2));
    canvas.addEventListener('pointercancel', finish(3));
    canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    // Browsers grant sound to a touch on its release, not its start: the end
    // of any touch or click on the page may start it.
    ['pointerup', 'touchend', 'click'].forEach(function(type) {
      window.addEventListener(type, function() { StageAudio.unlock(); }, true);
    });

    var key = function(pressed) {
      return function(e) {
        if (pressed) StageAudio.unlock();
        if (e.repeat) return;
        var length = lengthBytesUTF8(e.key) + 1;
        var name = _malloc(length);
        stringToUTF8(e.key, name, length);
        var used = Module['_stage_web_key'](name, pressed ? 1 : 0);
        _free(name);
        // Backspace would otherwise take the page back, Space scroll it.
        if (used) e.preventDefault();
      };
    };
    window.addEventListener('keydown', key(true));
    window.addEventListener('keyup', key(false));

    // The browser's back navigation is the back key: one entry of history is
    // kept in front of the page, and each time it is used up it is put back.
    // Where the game would quit on it, the page goes on back instead (and
    // stays, guarded again, when the browser has nothing to go back to).
    StageWeb.guard();
    window.addEventListener('popstate', function() {
      if (Module['_stage_web_back']()) StageWeb.leave();
      else StageWeb.guard();
    });

    // Hidden, or upright (the page shows a turn-the-device picture over the
    // game then): the game waits in the background.
    var follow = function() { Module['_stage_web_visibility'](StageWeb.hidden() ? 0 : 1); };
    if (window.matchMedia) {
      var upright = window.matchMedia('(orientation: portrait)');
      if (upright.addEventListener) upright.addEventListener('change', follow);
    }
    document.addEventListener('visibilitychange', function() {
      follow();
    });
    // A reload or a closed tab: the last chance to keep what changed.
    window.addEventListener('pagehide', function() { Module['_stage_web_page_hide'](); });
    // Back from the browser's page cache: the game goes on.
    window.addEventListener('pageshow', function(e) {
      if (e.persisted) follow();
    });
    window.addEventListener('resize', function() { Module['_stage_web_resize'](); });

    // A lost WebGL context (a phone restoring a tab, a GPU reset) takes every
    // picture, shader and render target with it. Asking for it back
    // (preventDefault) and waiting without drawing, as a hidden tab does, lets
    // the engine make them all again once it is given back, and the scene
    // goes on. Should that fail, the page starts afresh from its stored files
    // (what changed is kept first).
    canvas.addEventListener('webglcontextlost', function(e) {
      e.preventDefault();
      Module['_stage_web_context_lost']();
    });
    canvas.addEventListener('webglcontextrestored', function() {
      if (!Module['_stage_web_context_restored']()) {
        Module['_stage_web_page_hide']();
        location.reload();
        return;
      }
      follow();
    });
  },

  stage_web_is_hidden__deps: ['$StageWeb'],
  stage_web_is_hidden: function() { return StageWeb.hidden() ? 1 : 0; },

  // --- A driver of its own frames (a robot player) ----------------------------------
  stage_web_can_yield__deps: ['$StageWeb'],
  stage_web_can_yield: function() { return StageWeb.suspendable ? 1 : 0; },

  // Resolves after the browser's next task, or after its next animation frame
  // (the last drawn frame is then on screen) with showFrame; the suspending
  // import makes the driver wait for it. Without suspension it returns at once.
  stage_web_yield__deps: ['$StageWeb'],
  stage_web_yield: function(showFrame) {
    if (!StageWeb.suspendable) return;
    return new Promise(function(resume) {
      if (showFrame && !document.hidden) requestAnimationFrame(function() { StageWeb.nextTask(resume); });
      else StageWeb.nextTask(resume);
    });
  },

  // Runs the C function `entry` as a task of its own, one the browser can suspend when it can.
  stage_web_start_driven__deps: ['$StageWeb'],
  stage_web_start_driven: function(entry) {
    var task = wasmTable.get(entry);
    var run = StageWeb.suspendable ? WebAssembly.promising(task) : task;
    // A failure inside the driver is reported as the page's own error.
    var fail = function(error) { setTimeout(function() { throw error; }, 0); };
    setTimeout(function() {
      try {
        var result = run();
        if (result && typeof result.then == 'function') result.then(null, fail);
      } catch (error) {
        fail(error);
      }
    }, 0);
  },

  // A touch as the browser would report it: a pointer event at canvas pixel
  // (x, y) from the top-left corner, sent to the canvas's own handlers.
  stage_web_dispatch_pointer: function(phase, id, x, y) {
    var type = ['pointerdown', 'pointermove', 'pointerup', 'pointercancel'][phase];
    if (!type) return;
    var canvas = Module['canvas'];
    var rect = canvas.getBoundingClientRect();
    var down = phase === 0 || phase === 1;
    canvas.dispatchEvent(new PointerEvent(type, {
      bubbles: true, cancelable: true, composed: true,
      // Ids of their own, away from the browser's mouse (1) and touches.
      pointerId: 1000 + id, pointerType: 'touch', isPrimary: id === 0,
      button: phase === 1 ? -1 : 0, buttons: down ? 1 : 0, pressure: down ? 0.5 : 0, width: 1, height: 1,
      clientX: rect.left + x * rect.width / Math.max(1, canvas.width),
      clientY: rect.top + y * rect.height / Math.max(1, canvas.height),
    }));
  },

  // A touch for the browser's own input to make (WebInput::pointerFromBrowser):
  // its ticket, which stage_web_pointer_arrived then tells of.
  stage_web_request_pointer__deps: ['$StageWeb', 'stage_web_dispatch_pointer'],
  stage_web_request_pointer: function(phase, id, x, y) {
    var ticket = StageWeb.nextTicket++;
    var canvas = Module['canvas'];
    var rect = canvas.getBoundingClientRect();
    var at = [rect.left + x * rect.width / Math.max(1, canvas.width), rect.top + y * rect.height / Math.max(1, canvas.height)];
    var same = StageWeb.pointerAt && StageWeb.pointerAt[0] === at[0] && StageWeb.pointerAt[1] === at[1];
    // One mouse pointer: a second finger or a cancel cannot come from it, and
    // are sent as the page's own events. A move that does not move it makes
    // no event in a browser: it goes to the game as the held pointer's move.
    if (id !== 0 || phase === 3) {
      _stage_web_dispatch_pointer(phase, id, x, y);
      StageWeb.arrivedTicket = ticket;
      return ticket;
    }
    if (phase === 1 && same) {
      var held = StageWeb.touches.size ? StageWeb.touches.values().next().value : undefined;
      if (held !== undefined) Module['_stage_web_touch'](1, held, x, y);
      StageWeb.arrivedTicket = ticket;
      return ticket;
    }
    StageWeb.pointerAt = at;
    StageWeb.asked.push({ ticket: ticket, type: ['pointerdown', 'pointermove', 'pointerup'][phase], x: at[0], y: at[1] });
    return ticket;
  },
  stage_web_pointer_arrived__deps: ['$StageWeb'],
  stage_web_pointer_arrived: function(ticket) { return StageWeb.arrivedTicket >= ticket ? 1 : 0; },

  stage_web_dispatch_key: function(key, pressed) {
    window.dispatchEvent(new KeyboardEvent(pressed ? 'keydown' : 'keyup',
                                           { key: UTF8ToString(key), bubbles: true, cancelable: true }));
  },

  // The value of a query parameter of the page's address as a string the caller frees, or 0.
  stage_web_query_parameter__deps: ['malloc'],
  stage_web_query_parameter: function(name) {
    var value = null;
    try { value = new URLSearchParams(window.location.search).get(UTF8ToString(name)); } catch (e) {}
    if (value === null) return 0;
    var length = lengthBytesUTF8(value) + 1;
    var buffer = _malloc(length);
    stringToUTF8(value, buffer, length);
    return buffer;
  },

  stage_web_leave_page__deps: ['$StageWeb'],
  stage_web_leave_page: function() { StageWeb.leave(); },

  // A page cannot close itself: it says that the game is over.
  stage_web_show_ended: function() {
    if (Module['setStatus']) Module['setStatus']('The game has ended. Reload the page to play again.');
  },

  // --- Storage -------------------------------------------------------------------
  // Bytes are kept as one character each (0..255), so any file survives as it is.
  stage_web_storage_get__deps: ['malloc'],
  stage_web_storage_get: function(key, outSize) {
    var text = null;
    try { text = window.localStorage.getItem(UTF8ToString(key)); } catch (e) {}
    if (text === null) return 0;
    var buffer = _malloc(text.length + 1);
    for (var i = 0; i < text.length; ++i) HEAPU8[buffer + i] = text.charCodeAt(i) & 255;
    HEAP32[outSize >> 2] = text.length;
    return buffer;
  },
  stage_web_storage_set: function(key, bytes, size) {
    var parts = [];
    for (var i = 0; i < size; i += 8192)
      parts.push(String.fromCharCode.apply(null, HEAPU8.subarray(bytes + i, bytes + Math.min(size, i + 8192))));
    try {
      window.localStorage.setItem(UTF8ToString(key), parts.join(''));
      return 1;
    } catch (e) {
      return 0;
    }
  },
  stage_web_storage_remove: function(key) {
    try { window.localStorage.removeItem(UTF8ToString(key)); } catch (e) {}
  },

  // --- Web Audio -----------------------------------------------------------------
  $StageAudio__deps: ['$FS'],
  $StageAudio: {
    context: null,
    musicGain: null,
    effectsGain: null,
    // path -> { buffer, failed, waiting: [callbacks], bytes (read, waiting for the context) }
    sounds: {},
    effects: {},
    playsSinceSweep: 0,
    music: null,
    // The volumes asked for, kept for a context made later.
    musicVolume: 1,
    effectsVolume: 1,
    // The context is made on the page's first gesture (unlock): one made
    // before would only stand still, and the browser would warn about it.
    // Files asked for before then are read and wait for it to be decoded.
    makeContext: function() {
      if (StageAudio.context) return StageAudio.context;
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      var ctx = new Context();
      StageAudio.context = ctx;
      StageAudio.musicGain = ctx.createGain();
      StageAudio.musicGain.gain.value = StageAudio.musicVolume;
      StageAudio.musicGain.connect(ctx.destination);
      StageAudio.effectsGain = ctx.createGain();
      StageAudio.effectsGain.gain.value = StageAudio.effectsVolume;
      StageAudio.effectsGain.connect(ctx.destination);
      for (var path in StageAudio.sounds) {
        var waiting = StageAudio.sounds[path];
        if (waiting.bytes) StageAudio.decode(waiting);
      }
      return ctx;
    },
    decode: function(sound) {
      var bytes = sound.bytes;
      sound.bytes = null;
      var finish = function(buffer) {
        sound.buffer = buffer;
        sound.failed = !buffer;
        var waiting = sound.waiting;
        sound.waiting = [];
        waiting.forEach(function(f) { f(buffer); });
      };
      StageAudio.context.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))
        .then(finish, function() { finish(null); });
    },
    unlock: function() {
      var ctx = StageAudio.makeContext();
      if (ctx && ctx.state !== 'running') ctx.resume();
    },
    running: function() { return StageAudio.context && StageAudio.context.state === 'running'; },
    // Calls done(buffer) when the file is decoded, done(null) when it cannot be.
    load: function(path, done) {
      var sound = StageAudio.sounds[path];
      if (sound) {
        if (sound.buffer || sound.failed) { if (done) done(sound.buffer); }
        else if (done) sound.waiting.push(done);
        return !sound.failed;
      }
      var bytes;
      try { bytes = FS.readFile(path); } catch (e) { bytes = null; }
      if (!bytes || !(window.AudioContext || window.webkitAudioContext)) {
        StageAudio.sounds[path] = { buffer: null, failed: true, waiting: [] };
        if (done) done(null);
        return false;
      }
      sound = { buffer: null, failed: false, waiting: done ? [done] : [], bytes: bytes };
      StageAudio.sounds[path] = sound;
      if (StageAudio.context) StageAudio.decode(sound);
      return true;
    },
    // Starts a play (music or effect) from its offset, through its own gain and panner.
    start: function(play, output) {
      var ctx = StageAudio.context;
      var source = ctx.createBufferSource();
      source.buffer = play.buffer;
      source.loop = play.loop;
      source.playbackRate.value = play.pitch;
      var gain = ctx.createGain();
      gain.gain.value = play.gain;
      var node = source.connect(gain);
      if (play.pan !== 0 && ctx.createStereoPanner) {
        var panner = ctx.createStereoPanner();
        panner.pan.value = play.pan;
        node = gain.connect(panner);
      }
      node.connect(output);
      source.onended = function() {
        if (play.source !== source) return;
        play.source = null;
        if (!play.paused) play.playing = false;
      };
      play.source = source;
      play.startedAt = ctx.currentTime - play.offset / play.pitch;
      source.start(0, play.offset);
    },
    pause: function(play) {
      if (!play.playing || play.paused) return;
      play.paused = true;
      if (!play.source) return;
      var played = (StageAudio.context.currentTime - play.startedAt) * play.pitch;
      var duration = play.buffer.duration;
      play.offset = play.loop ? played % duration : Math.min(played, duration);
      var source = play.source;
      play.source = null;
      source.stop();
    },
    resume: function(play, output) {
      if (!play.playing || !play.paused) return;
      play.paused = false;
      if (play.buffer) StageAudio.start(play, output);
    },
    stop: function(play) {
      if (!play) return;
      play.playing = false;
      if (play.source) {
        var source = play.source;
        play.source = null;
        source.stop();
      }
    },
  },

  stage_web_audio_preload__deps: ['$StageAudio'],
  stage_web_audio_preload: function(path) { return StageAudio.load(UTF8ToString(path), null) ? 1 : 0; },
  stage_web_audio_unload__deps: ['$StageAudio'],
  stage_web_audio_unload: function(path) { delete StageAudio.sounds[UTF8ToString(path)]; },

  stage_web_audio_play_music__deps: ['$StageAudio'],
  stage_web_audio_play_music: function(path, loop) {
    StageAudio.stop(StageAudio.music);
    StageAudio.music = null;
    var play = { loop: !!loop, pitch: 1, pan: 0, gain: 1, offset: 0, playing: true, paused: false,
                 buffer: null, source: null };
    if (!StageAudio.load(UTF8ToString(path), function(buffer) {
          if (StageAudio.music !== play) return;
          if (!buffer) { play.playing = false; return; }
          play.buffer = buffer;
          // Before the first gesture the context stands still: the music starts with it.
          if (play.playing && !play.paused) StageAudio.start(play, StageAudio.musicGain);
        })) return 0;
    StageAudio.music = play;
    return 1;
  },
  stage_web_audio_stop_music: function() { StageAudio.stop(StageAudio.music); StageAudio.music = null; },
  stage_web_audio_pause_music: function() { if (StageAudio.music) StageAudio.pause(StageAudio.music); },
  stage_web_audio_resume_music: function() {
    if (StageAudio.music) StageAudio.resume(StageAudio.music, StageAudio.musicGain);
  },
  stage_web_audio_is_music_playing: function() { return StageAudio.music && StageAudio.music.playing ? 1 : 0; },
  stage_web_audio_set_music_volume__deps: ['$StageAudio'],
  stage_web_audio_set_music_volume: function(volume) {
    StageAudio.musicVolume = volume;
    if (StageAudio.context) StageAudio.musicGain.gain.value = volume;
  },

  stage_web_audio_play_effect__deps: ['$StageAudio'],
  stage_web_audio_play_effect: function(handle, path, loop, pitch, pan, gain) {
    var name = UTF8ToString(path);
    var sound = StageAudio.sounds[name];
    if (sound && sound.failed) return 0;
    var play = { loop: !!loop, pitch: pitch, pan: pan, gain: gain, offset: 0, playing: true, paused: false,
                 buffer: null, source: null };
    // Effects are of the moment: one asked for while sound is still off would come late, so it is not played.
    if (!StageAudio.running()) {
      StageAudio.load(name, null);
      return FS.analyzePath(name).exists ? 1 : 0;
    }
    StageAudio.effects[handle] = play;
    // Plays that ended and were never asked about again go once there are many.
    if (++StageAudio.playsSinceSweep > 64) {
      StageAudio.playsSinceSweep = 0;
      for (var h in StageAudio.effects) if (!StageAudio.effects[h].playing) delete StageAudio.effects[h];
    }
    return StageAudio.load(name, function(buffer) {
      if (!play.playing) return;
      if (!buffer) { play.playing = false; return; }
      play.buffer = buffer;
      if (!play.paused) StageAudio.start(play, StageAudio.effectsGain);
    }) ? 1 : 0;
  },
  stage_web_audio_stop_effect: function(handle) {
    StageAudio.stop(StageAudio.effects[handle]);
    delete StageAudio.effects[handle];
  },
  stage_web_audio_stop_all_effects: function() {
    for (var h in StageAudio.effects) StageAudio.stop(StageAudio.effects[h]);
    StageAudio.effects = {};
  },
  stage_web_audio_pause_all_effects: function() {
    for (var h in StageAudio.effects) StageAudio.pause(StageAudio.effects[h]);
  },
  stage_web_audio_resume_all_effects: function() {
    for (var h in StageAudio.effects) StageAudio.resume(StageAudio.effects[h], StageAudio.effectsGain);
  },
  stage_web_audio_is_effect_playing: function(handle) {
    var play = StageAudio.effects[handle];
    if (play && !play.playing) delete StageAudio.effects[handle];
    return play && play.playing ? 1 : 0;
  },
  stage_web_audio_set_effects_volume__deps: ['$StageAudio'],
  stage_web_audio_set_effects_volume: function(volume) {
    StageAudio.effectsVolume = volume;
    if (StageAudio.context) StageAudio.effectsGain.gain.value = volume;
  },
});

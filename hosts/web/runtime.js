// SPDX-License-Identifier: MIT
// The page's half of the browser host (linked in front of the game's code): the asset
// files' download, property lists, PNG encoding, Web Audio, pointers, the Back button, the
// host's dialogs and the parental gate. The C++ half calls in through Module.tidepool.
(function () {
  "use strict";
  var T = (Module.tidepool = Module.tidepool || {});
  var params = new URLSearchParams(location.search);
  var size = /^(\d+)x(\d+)$/.exec(params.get("size") || "");
  T.config = {
    test: params.has("test"),
    trace: params.has("test") || params.has("trace"),
    bench: params.has("bench"),
    seed: Number(params.get("seed")) >= 0 && params.get("seed") !== null && params.get("seed") !== ""
      ? Math.floor(Number(params.get("seed"))) : Date.now() % 4294967296,
    width: size ? Math.min(4096, Math.max(1, +size[1])) : 768,
    height: size ? Math.min(4096, Math.max(1, +size[2])) : 1024,
    script: params.get("script") || "",
    holdSound: params.has("hold-sound"),
  };
  T.lines = [];  // every log line, with the page's clock: {t, line}
  T.marks = T.marks || {};  // moments of the start, for the benchmark
  T.shots = {};  // test runs: PNG bytes by shot name
  T.frameTimes = [];  // benchmark runs: milliseconds of each frame, until it is drawn
  T.logLine = function (line) {
    T.lines.push({ t: performance.now(), line: line });
    if (T.config.trace) console.log(line);
  };
  function log(line) {
    if (Module._tidepool_log) Module.ccall("tidepool_log", null, ["string"], [line]);
    else T.logLine(line);
  }
  T.canvas = function () { return document.getElementById("game"); };
  var ROOT = "/assets/";

  // ---- what the page shows instead of the game: the loading bar, a plain message ----
  T.progress = function (fraction) {
    var bar = document.getElementById("loading-bar");
    if (bar) bar.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + "%";
  };
  function showLoading(over) {
    var el = document.getElementById("loading");
    if (!el) return;
    el.hidden = false;
    el.classList.toggle("over-game", !!over);
  }
  function hideLoading() {
    var el = document.getElementById("loading");
    if (el) el.hidden = true;
  }
  // A message in place of the game (index.html shows the same one when the code cannot load).
  T.message = function (kind, text, retry) {
    hideLoading();
    if (window.tidepoolMessage) window.tidepoolMessage(kind, text, retry);
  };
  T.noWebGL = function () {
    T.message("no-webgl", window.TIDEPOOL_NO_WEBGL || "This browser does not draw with WebGL.");
  };
  Module.onAbort = function (what) {
    T.message("failed", "Tidepool Salon could not start (" + String(what || "no reason given") +
      "). Check the connection and try again.", function () { location.reload(); });
  };

  // ---- the asset files: downloaded by the page, screen by screen, into the asset folder ----
  var listing = window.TIDEPOOL_FILES || { version: "none", files: {}, shell: [] };
  var F = (T.files = {
    version: listing.version,
    present: new Set(),   // names in the asset folder
    loading: new Map(),   // name -> promise of its arrival
    queue: [],            // names waiting for a free connection, most wanted first
    failed: new Set(),
    active: 0,
    limit: 6,             // downloads at once (what browsers allow per server)
    waiters: [],          // {names, ok, no}
    bytes: 0,             // downloaded so far
    cache: null,          // the offline copy's cache, when this page keeps one
  });
  F.known = function (name) { return Object.prototype.hasOwnProperty.call(listing.files, name); };
  F.size = function (name) { return F.known(name) ? listing.files[name][1] : 0; };
  F.url = function (target) { return target.split("/").map(encodeURIComponent).join("/"); };
  F.coming = function (name) { return F.known(name) && !F.present.has(name) && !F.failed.has(name); };
  F.ready = function (names) { return names.every(function (n) { return !F.known(n) || F.present.has(n); }); };
  F.all = function () { return Object.keys(listing.files).sort(); };
  // Puts names in the queue: in front (in this order) when `first`, else at its end.
  F.want = function (names, first) {
    var add = names.filter(function (n) { return F.known(n) && !F.present.has(n) && !F.loading.has(n); });
    if (first) {
      F.queue = add.concat(F.queue.filter(function (n) { return add.indexOf(n) < 0; }));
    } else {
      add.forEach(function (n) { if (F.queue.indexOf(n) < 0) F.queue.push(n); });
    }
    pump();
  };
  // A promise of all the names' arrival; it fails when one of them cannot be downloaded.
  F.when = function (names) {
    names = names.filter(function (n) { return F.known(n); });
    F.want(names, true);
    return new Promise(function (ok, no) {
      var w = { names: names, ok: ok, no: no };
      F.waiters.push(w);
      settle();
    });
  };
  F.retry = function () {
    var again = Array.from(F.failed);
    F.failed.clear();
    F.want(again, true);
  };
  function settle() {
    F.waiters = F.waiters.filter(function (w) {
      if (w.names.some(function (n) { return F.failed.has(n); })) { w.no(new Error("download failed")); return false; }
      if (F.ready(w.names)) { w.ok(); return false; }
      return true;
    });
  }
  function pump() {
    while (F.active < F.limit && F.queue.length) {
      var name = F.queue.shift();
      if (F.present.has(name) || F.loading.has(name)) continue;
      F.loading.set(name, fetchAsset(name));
    }
  }
  function fetchAsset(name) {
    var target = listing.files[name][0];
    F.active++;
    var attempt = function (left) {
      return fetch(F.url(target)).then(function (r) {
        if (!r.ok) throw new Error("HTTP " + r.status);
        return r.arrayBuffer();
      }).catch(function (e) {
        if (left <= 0) throw e;
        return new Promise(function (r) { setTimeout(r, 600 * (4 - left)); }).then(function () { return attempt(left - 1); });
      });
    };
    return attempt(3).then(function (buf) {
      FS.writeFile(ROOT + name, new Uint8Array(buf), { canOwn: true });
      F.present.add(name);
      F.bytes += buf.byteLength;
      keep(target, buf);
    }, function (e) {
      F.failed.add(name);
      log("web: cannot download \"" + name + "\" (" + (e && e.message || e) + ")");
    }).then(function () {
      F.active--;
      F.loading.delete(name);
      settle();
      watchProgress();
      pump();
      if (!F.queue.length && !F.active) allDone();
    });
  }

  // The offline copy keeps what the page downloaded, so that no file is sent twice; the
  // worker (sw.js) answers from it from then on.
  function offlineCache() {
    if (F.cache) return F.cache;
    if (T.config.test || !window.caches || !navigator.serviceWorker || !/^https?:$/.test(location.protocol))
      return null;
    F.cache = caches.open("tidepool-salon-" + F.version).catch(function () { return null; });
    return F.cache;
  }
  function keep(target, buf) {
    var c = offlineCache();
    if (!c) return;
    var url = new URL(F.url(target), location.href).href;
    c.then(function (cache) {
      if (cache) return cache.put(url, new Response(buf, { headers: { "Content-Type": typeOf(target) } }));
    }).catch(function () {});
  }
  function typeOf(f) {
    var ext = (/\.([a-z0-9]+)$/i.exec(f) || [])[1];
    return { png: "image/png", mp3: "audio/mpeg", plist: "application/xml" }[ext] || "application/octet-stream";
  }
  // Once every asset is in: the page's own files join the offline copy. The browser asks
  // for them again with its validators, so the server answers 304 for those it already sent.
  function allDone() {
    if (F.done) return;
    if (F.failed.size || F.present.size < Object.keys(listing.files).length) return;
    F.done = true;
    if (!T.config.test) log("web: every asset file is in");  // a test run has them before it starts
    var c = offlineCache();
    if (!c) return;
    c.then(function (cache) {
      if (!cache) return;
      return Promise.all((listing.shell || []).map(function (f) {
        var url = new URL(f, location.href).href;
        // The page as it was loaded (perhaps with a query), which the browser has kept.
        var from = f === "index.html" && /(\/|\/index\.html)$/.test(location.pathname) ? location.href.split("#")[0] : url;
        return cache.match(url).then(function (hit) {
          if (hit) return;
          return fetch(from, { cache: "no-cache" }).then(function (r) { if (r.ok) return cache.put(url, r); });
        });
      })).then(function () { T.offlineReady = true; log("web: offline copy complete"); });
    }).catch(function (e) { log("web: no offline copy (" + (e && e.message || e) + ")"); });
  }

  // ---- which files each screen needs ----
  // Screens by the game's number: the splash, the title, the activity selection, the spa,
  // make-up and dress-up.
  var SPLASH = 0, TITLE = 1, SELECTION = 2, ACTIVITIES = [3, 4, 5];
  // Around the game's frame the margin painter (shell/backdrop.cpp) draws the world that
  // goes on around the screen's background: four strips named after it, loaded when they
  // are first drawn. They belong to the screen of their background.
  var STRIPS = ["_top", "_bottom", "_left", "_right"];
  function withStrips(names) {
    var out = [];
    names.forEach(function (n) {
      out.push(n);
      STRIPS.forEach(function (s) {
        var strip = n.replace(/\.png$/i, s + ".png");
        if (strip !== n && F.known(strip)) out.push(strip);
      });
    });
    return out;
  }
  // Pictures a child's choices load in make-up and dress-up (the items of their lists).
  var ITEMS = {
    4: /^(M_eyeShadow|m_eye|m_lips|M_eyeLess|makeup_blusher|m_hair)_\d+\.png$/,
    5: /^(crown|dress|necklace|d_eyeShadow|Dressup_eye|Dressup_eyeless|Dressup_lips|Dressup_blusher|d_hair|earring|Tail)_\d+\.png$/,
  };
  var lists = null;
  function byKind(re) { return F.all().filter(function (n) { return re.test(n); }); }
  T.screenNeeds = function (id) {
    if (!lists) {
      lists = {};
      for (var i = 0; i <= 5; i++) lists[i] = withStrips((listing.screens || [])[i] || []);
      var named = new Set();
      for (var j = 0; j <= 5; j++) lists[j].forEach(function (n) { named.add(n); });
      lists.items = {};
      ACTIVITIES.forEach(function (a) { lists.items[a] = ITEMS[a] ? byKind(ITEMS[a]) : []; });
      ACTIVITIES.forEach(function (a) { lists.items[a].forEach(function (n) { named.add(n); }); });
      lists.unnamed = byKind(/\.png$/i).filter(function (n) { return !named.has(n); });
      lists.sounds = byKind(/\.(mp3|ogg|wav)$/i);
      // The music last among the sounds: the largest, and silent until the first touch.
      lists.sounds.sort(function (a, b) { return F.size(a) - F.size(b); });
      lists.data = F.all().filter(function (n) { return !/\.(png|mp3|ogg|wav)$/i.test(n); });
    }
    var out;
    if (id === SPLASH) out = lists.data.concat(lists[SPLASH]);
    else if (id === TITLE) out = lists.data.concat(lists[TITLE]);
    else if (id === SELECTION) out = lists[SELECTION].concat(lists.unnamed, lists.sounds);
    else out = lists[id].concat(lists.items[id] || [], lists.unnamed, lists.sounds);
    return out.filter(function (n, i) { return out.indexOf(n) === i; });
  };

  // Called by the game when it wants to show a screen: true when its files are in. If not,
  // they are fetched first and the loading bar shows (after a moment, so that a wait too
  // short to see shows nothing); the game asks again each frame.
  var waitingFor = null;
  T.screenReady = function (id) {
    var needs = T.screenNeeds(id);
    if (F.ready(needs)) {
      if (waitingFor !== null) {
        waitingFor = null;
        clearTimeout(T.waitTimer);
        hideLoading();
        log("web: the screen's files are in");
      }
      return true;
    }
    if (waitingFor !== id) {
      waitingFor = id;
      log("web: waiting for the screen's files");
      F.when(needs).catch(function () {
        T.message("failed", "Part of the game could not be downloaded. Check the connection and try again.",
          function () { T.hideMessage(); waitingFor = null; F.retry(); });  // asked again next frame
      });
      clearTimeout(T.waitTimer);
      T.waitTimer = setTimeout(function () { if (waitingFor !== null) { showLoading(true); watchProgress(); } }, 300);
    }
    return false;
  };
  T.hideMessage = function () { if (window.tidepoolHideMessage) window.tidepoolHideMessage(); };
  function watchProgress() {
    var needs = waitingFor !== null ? T.screenNeeds(waitingFor) : T.startNeeds;
    if (!needs) return;
    var total = 0, have = 0;
    needs.forEach(function (n) { total += F.size(n); if (F.present.has(n)) have += F.size(n); });
    T.progress(total ? have / total : 1);
  }

  // The game's start: the files of the first screens, then the launch; the rest follows in
  // the background, screen by screen in the order a child meets them. A test run takes
  // everything first, so that its frames never wait.
  T.prepare = function (root) {
    T.marks.prepare = performance.now();
    try { FS.mkdir(root); } catch (e) {}
    var first = T.config.test ? F.all() : T.screenNeeds(SPLASH);
    T.startNeeds = first;
    watchProgress();
    var launch = function () {
      T.marks.downloaded = performance.now();
      T.startNeeds = null;
      // Nothing else shares the line with the first screen's files. Then the title's
      // pictures, the sounds (the title plays some at the first touch), and on.
      F.want(T.screenNeeds(TITLE));
      F.want(lists.sounds);
      Module._tidepool_launch();
      if (!T.marks.launched) return;  // no WebGL: nothing more to fetch
      [SELECTION].concat(ACTIVITIES).forEach(function (id) { F.want(T.screenNeeds(id)); });
      F.want(F.all());
    };
    var start = function () {
      F.when(first).then(launch, function () {
        T.message("failed", "Tidepool Salon could not be downloaded. Check the connection and try again.",
          function () { T.hideMessage(); showLoading(false); F.retry(); start(); });
      });
    };
    start();
  };
  T.launched = function () {
    T.marks.launched = performance.now();
    T.tellDensity();
    hideLoading();
    // The offline copy's worker, once the game runs (its file list is not in the way of
    // the first download). Test runs keep no copy.
    if (!T.config.test && navigator.serviceWorker && window.isSecureContext) {
      navigator.serviceWorker.register("sw.js").catch(function (e) { log("web: no offline copy (" + e + ")"); });
    }
    requestAnimationFrame(function () {
      requestAnimationFrame(function () { T.marks.firstFrame = performance.now(); });
    });
  };
  T.fitCanvas = function () {
    var c = T.canvas();
    var ratio = window.devicePixelRatio || 1;
    var r = c.getBoundingClientRect();
    var w = Math.max(1, Math.round(r.width * ratio)), h = Math.max(1, Math.round(r.height * ratio));
    if (c.width !== w || c.height !== h) {
      c.width = w;
      c.height = h;
      return true;
    }
    return false;
  };

  // ---- PNG encoding for the share picture ----
  T.pictures = {
    // RGB rows (top first) to a PNG file: written to tmp, renamed into place.
    writePNG: function (path, tmp, w, h, rgb, whyPtr, whyLen) {
      try {
        var c = document.createElement("canvas");
        c.width = w;
        c.height = h;
        var g = c.getContext("2d");
        var img = g.createImageData(w, h);
        var d = img.data, n = w * h;
        for (var i = 0; i < n; i++) {
          d[i * 4] = HEAPU8[rgb + i * 3];
          d[i * 4 + 1] = HEAPU8[rgb + i * 3 + 1];
          d[i * 4 + 2] = HEAPU8[rgb + i * 3 + 2];
          d[i * 4 + 3] = 255;
        }
        g.putImageData(img, 0, 0);
        var url = c.toDataURL("image/png");
        if (url.indexOf("data:image/png;base64,") !== 0) throw new Error("the browser made no PNG");
        var bin = atob(url.slice(22));
        var bytes = new Uint8Array(bin.length);
        for (var j = 0; j < bin.length; j++) bytes[j] = bin.charCodeAt(j);
        FS.writeFile(tmp, bytes);
        FS.rename(tmp, path);
        return 1;
      } catch (e) {
        try { FS.unlink(tmp); } catch (ignored) {}
        stringToUTF8(String(e && e.message || e), whyPtr, whyLen);
        return 0;
      }
    },
  };
  // ---- property lists through the browser's XML parser ----
  function significant(node) {
    return node.nodeType === 1 || (node.nodeType === 3 || node.nodeType === 4) && /\S/.test(node.nodeValue);
  }
  function childValue(el) {
    for (var c = el.firstChild; c; c = c.nextSibling)
      if ((c.nodeType === 3 || c.nodeType === 4) && (c.nodeType === 4 || /\S/.test(c.nodeValue)))
        return c.nodeValue;
    return "";
  }
  function newString(s) {
    var bytes = new TextEncoder().encode(s);
    var p = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, p);
    HEAPU8[p + bytes.length] = 0;
    return { ptr: p, len: bytes.length };
  }
  T.readPlist = function (bytes, lenPtr, whyPtr) {
    var fail = function (why) { HEAP32[whyPtr >> 2] = newString(why).ptr; return 0; };
    var text = new TextDecoder("utf-8").decode(bytes);
    var doc = new DOMParser().parseFromString(text, "application/xml");
    var err = doc.getElementsByTagName("parsererror");
    if (err.length) return fail("not well-formed XML (" + (err[0].textContent || "").trim().split("\n")[0] + ")");
    var root = doc.documentElement;
    var dict = null;
    if (root && root.nodeName === "plist")
      for (var c = root.firstElementChild; c && !dict; c = c.nextElementSibling) if (c.nodeName === "dict") dict = c;
    if (!dict) return fail("no property list dictionary");
    var fields = [];
    for (var k = dict.firstElementChild; k; k = k.nextElementSibling) {
      if (k.nodeName !== "key") continue;
      var v = k.nextSibling;
      while (v && !significant(v)) v = v.nextSibling;
      if (!v) break;
      fields.push(childValue(k), v.nodeType === 1 ? v.nodeName : "", v.nodeType === 1 ? childValue(v) : "");
    }
    var out = newString(fields.join("\0"));
    HEAP32[lenPtr >> 2] = fields.length ? out.len + 1 : 0;
    return out.ptr;
  };

  // ---- Web Audio ----
  // Browsers hold sound back until the first touch, click or key. The touch that unlocks it
  // plays its own sound (the context is resuming by then, and what starts meanwhile plays as
  // soon as it runs), and the one-shot sounds the running screen asked for while sound was
  // held back (the title's jingle) play at that touch.
  var A = {
    ctx: null, music: null, effects: new Map(), buffers: new Map(),
    gains: {},
    unlocking: false,  // a gesture has asked the context to run
    held: [],          // one-shot effects of this screen asked for before sound was allowed
    context: function () {
      if (A.ctx) return A.ctx;
      var AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return null;
      A.ctx = new AC();
      if (T.config.holdSound) holdSoundUntilGesture(A.ctx);
      A.gains.music = A.ctx.createGain();
      A.gains.effects = A.ctx.createGain();
      A.gains.music.connect(A.ctx.destination);
      A.gains.effects.connect(A.ctx.destination);
      return A.ctx;
    },
    allowed: function () { return A.ctx && (A.ctx.state === "running" || A.unlocking); },
    // The decoded sound, decoded once; a failure is not kept, so each try logs its line.
    // A file still on its way is waited for.
    buffer: function (path, name, kind) {
      var known = A.buffers.get(path);
      if (known) return known;
      var ctx = A.context();
      var asset = path.indexOf(ROOT) === 0 ? path.slice(ROOT.length) : "";
      var arrived = asset && F.coming(asset) ? F.when([asset]) : Promise.resolve();
      var p = arrived.then(function () {
        var data = FS.readFile(path);
        return new Promise(function (ok, no) {
          ctx.decodeAudioData(data.buffer.slice(data.byteOffset, data.byteOffset + data.byteLength), ok, no);
        });
      }).catch(function (e) {
        A.buffers.delete(path);
        log(kind + " \"" + name + "\": cannot decode (" + (e && e.message || e) + ")");
        return null;
      });
      A.buffers.set(path, p);
      return p;
    },
    start: function (voice, gain) {
      if (voice.name) T.audio.started.push({ name: voice.name, at: performance.now() });
      var src = A.ctx.createBufferSource();
      src.buffer = voice.buffer;
      src.loop = voice.loop;
      src.connect(gain);
      src.start(0, voice.offset);
      voice.startedAt = A.ctx.currentTime - voice.offset;
      voice.source = src;
      src.onended = function () {
        if (voice.source === src && !voice.loop) {
          voice.source = null;
          voice.done = true;
          if (voice.id) A.effects.delete(voice.id);
        }
      };
    },
    pause: function (voice) {
      if (voice.paused || voice.done) return;
      voice.paused = true;
      if (!voice.source) return;
      var d = voice.buffer.duration, t = A.ctx.currentTime - voice.startedAt;
      voice.offset = voice.loop && d > 0 ? t % d : Math.min(t, d);
      voice.source.onended = null;
      voice.source.stop();
      voice.source = null;
    },
    resume: function (voice, gain) {
      if (!voice.paused || voice.done) return;
      voice.paused = false;
      if (voice.buffer) A.start(voice, gain);
    },
    stop: function (voice) {
      voice.done = true;
      if (voice.source) {
        voice.source.onended = null;
        voice.source.stop();
        voice.source = null;
      }
    },
    // `latest`: the time by which a one-shot effect must be ready to play, or it is skipped
    // (a sound much later than its touch is a wrong answer to it).
    play: function (voice, path, name, kind, gain, latest) {
      if (!A.context()) return;
      A.buffer(path, name, kind).then(function (b) {
        if (!b || voice.done) return;
        if (latest && performance.now() > latest) {
          voice.done = true;
          if (voice.id) A.effects.delete(voice.id);
          return;
        }
        voice.buffer = b;
        if (!voice.paused) A.start(voice, gain);
      });
    },
  };
  // `?hold-sound`: the page applies the browsers' rule itself (headless Chromium does not):
  // sound starts held back, and resume() works only while a gesture is being handled.
  function holdSoundUntilGesture(ctx) {
    ctx.suspend();
    var resume = ctx.resume.bind(ctx);
    ctx.resume = function () {
      return navigator.userActivation && navigator.userActivation.isActive ? resume() : new Promise(function () {});
    };
  }
  function voice(id, loop, name) {
    return { id: id, loop: loop, name: name, buffer: null, source: null, offset: 0, startedAt: 0, paused: false, done: false };
  }
  T.audio = {
    music: function (path, name, loop) {
      if (A.music) A.stop(A.music);
      A.music = voice(0, loop, name);
      A.play(A.music, path, name, "music", A.gains.music || (A.context(), A.gains.music));
    },
    musicCall: function (what) {
      var m = A.music;
      if (!m) return;
      if (what === "stop") { A.stop(m); A.music = null; }
      else if (what === "pause") A.pause(m);
      else if (what === "resume") A.resume(m, A.gains.music);
    },
    volume: function (music, v) {
      if (!A.context()) return;
      A.gains[music ? "music" : "effects"].gain.value = v;
    },
    effect: function (id, path, name, loop) {
      var ctx = A.context();
      if (!ctx) return;
      // Before sound is allowed a one-shot effect would play late: it is kept for the
      // unlocking touch instead. Loops start once sound is allowed.
      if (!loop && !A.allowed()) {
        A.held.push({ path: path, name: name, at: performance.now() });
        if (A.held.length > 2) A.held.shift();
        return;
      }
      var v = voice(id, loop, name);
      A.effects.set(id, v);
      A.play(v, path, name, "sound", A.gains.effects, loop ? 0 : performance.now() + 400);
    },
    effectCall: function (what, id) {
      if (what === "stop") {
        var v = A.effects.get(id);
        if (v) { A.stop(v); A.effects.delete(id); }
        return;
      }
      A.effects.forEach(function (v, key) {
        if (what === "stop-all") A.stop(v);
        else if (what === "pause-all") A.pause(v);
        else if (what === "resume-all") A.resume(v, A.gains.effects);
      });
      if (what === "stop-all") A.effects.clear();
    },
    state: function () { return A.ctx ? A.ctx.state : "none"; },
    // What was played, for the tests: {name, at} of each sound started.
    started: [],
  };
  // A new screen runs: what was asked for before it was built (`since`, the page's clock)
  // belonged to the old one and is no longer due.
  T.screenChanged = function (since) {
    A.held = A.held.filter(function (h) { return h.at >= since; });
  };
  // The first touch, click or key: sound is switched on, and what the screen held back plays.
  function unlock() {
    var ctx = A.context();
    if (!ctx || ctx.state === "running" || A.unlocking) return;
    A.unlocking = true;
    // Some browsers switch sound on only for a sound started inside the gesture itself.
    try {
      var silent = ctx.createBufferSource();
      silent.buffer = ctx.createBuffer(1, 1, 22050);
      silent.connect(ctx.destination);
      silent.start(0);
    } catch (e) {}
    var held = A.held;
    A.held = [];
    held.forEach(function (h) {
      var v = voice(0, false, h.name);
      log("web: sound held back until the first touch: \"" + h.name + "\"");
      A.play(v, h.path, h.name, "sound", A.gains.effects, performance.now() + 1000);
    });
    Promise.resolve(ctx.resume()).then(function () {
      A.unlocking = false;
      log("web: sound allowed");
    }, function () { A.unlocking = false; });
  }
  ["pointerdown", "keydown", "touchend"].forEach(function (type) {
    window.addEventListener(type, unlock, true);
  });

  // ---- pointers: the mouse is finger 0, touches and pens get the smallest free id from 1 ----
  // Each pointer event reaches the game as a touch set of its one finger. A pointer whose
  // pointerup or pointercancel never came is ended as cancelled when the browser shows it
  // gone: the same pointer lands again, or the primary pointer of its kind lands (the first
  // touch of a gesture: the browser holds no other touch). Whenever no pointer is down the
  // game is told so, and lets go of anything a lost end left held.
  var fingers = new Map();  // pointerId -> { id: game finger id, type: pointerType, x, y }
  function fingerFor(e) {
    if (e.pointerType === "mouse") return 0;
    var used = new Set(), id = 1;
    fingers.forEach(function (f) { used.add(f.id); });
    while (used.has(id)) id++;
    return id;
  }
  function toCanvas(e) {
    var c = T.canvas(), r = c.getBoundingClientRect();
    return [(e.clientX - r.left) * c.width / (r.width || 1), (e.clientY - r.top) * c.height / (r.height || 1)];
  }
  function endStale(gone) {
    fingers.forEach(function (f, pointerId) {
      if (!gone(f, pointerId)) return;
      fingers.delete(pointerId);
      Module._tidepool_pointer(3, f.id, f.x, f.y);
    });
  }
  function pointer(phase, e) {
    if (!Module._tidepool_pointer || !T.marks.launched) return;
    var f = fingers.get(e.pointerId);
    var p = toCanvas(e);
    if (phase === 0) {
      if (e.pointerType === "mouse" && e.button !== 0) return;
      // A pointer that lands again lost its end (the mouse pressed anew); the primary one of
      // its kind lands while the browser holds no other (the first touch of a gesture).
      endStale(function (g, pointerId) {
        return pointerId === e.pointerId || (e.isPrimary && g.type === e.pointerType);
      });
      if (fingers.size === 0) Module._tidepool_no_fingers();
      f = { id: fingerFor(e), type: e.pointerType };
      fingers.set(e.pointerId, f);
      try { e.target.setPointerCapture(e.pointerId); } catch (ignored) {}
    } else if (f === undefined) {
      return;
    } else if (phase >= 2) {
      fingers.delete(e.pointerId);
    }
    f.x = p[0];
    f.y = p[1];
    Module._tidepool_pointer(phase, f.id, p[0], p[1]);
    if (phase >= 2 && fingers.size === 0) Module._tidepool_no_fingers();
    e.preventDefault();
  }
  // Taps tolerate the platform's touch slop: the game is told the screen's pixel ratio.
  function tellDensity() {
    if (Module._tidepool_density) Module._tidepool_density(window.devicePixelRatio || 1);
  }
  T.tellDensity = tellDensity;
  T.attachInput = function () {
    var c = T.canvas();
    c.addEventListener("pointerdown", function (e) { pointer(0, e); });
    c.addEventListener("pointermove", function (e) { pointer(1, e); });
    c.addEventListener("pointerup", function (e) { pointer(2, e); });
    c.addEventListener("pointercancel", function (e) { pointer(3, e); });
    ["contextmenu", "dblclick", "selectstart", "gesturestart"].forEach(function (type) {
      document.addEventListener(type, function (e) { e.preventDefault(); });
    });
    var refit = function () {
      if (!T.config.test && T.marks.launched && T.fitCanvas()) Module._tidepool_resized();
    };
    new ResizeObserver(refit).observe(c);
    // The pixel ratio changes without a resize when the window moves to another screen.
    (function watchRatio() {
      var query = matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)");
      query.addEventListener("change", function () { refit(); tellDensity(); watchRatio(); }, { once: true });
    })();
    T.setUpHistory();
  };

  // ---- the browser's back button, and leaving ----
  // The page keeps two entries of history: "base", and "game" above it. Back from "game"
  // lands on "base": the page puts "game" back and the game gets its Back key. Leaving goes
  // back past both. Each entry's state says whether a page came before the game in this tab;
  // a reload or a restored tab finds the page on its own entries already and adds none.
  function ours(state) { return !!(state && (state.tidepool === "base" || state.tidepool === "game")); }
  T.setUpHistory = function () {
    var s = history.state;
    if (ours(s)) {
      T.before = !!s.before;
      if (s.tidepool === "base") history.pushState({ tidepool: "game", before: T.before }, "");
    } else {
      T.before = history.length > 1;
      history.replaceState({ tidepool: "base", before: T.before }, "");
      history.pushState({ tidepool: "game", before: T.before }, "");
    }
    window.addEventListener("popstate", function (e) {
      if (T.leaving) {
        // Still on one of the page's entries: on past it.
        if (ours(e.state)) history.back();
        return;
      }
      if (e.state && e.state.tidepool === "game") return;  // forward onto the game again
      history.pushState({ tidepool: "game", before: T.before }, "");
      if (T.dialogOpen()) T.closeDialog("back");
      else if (Module._tidepool_back) Module._tidepool_back();
    });
    // Back in this tab after leaving (the browser kept the page): the game again.
    window.addEventListener("pageshow", function (e) {
      if (!e.persisted) return;
      T.leaving = false;
      clearTimeout(T.leaveTimer);
      onGameEntry();
    });
    window.addEventListener("pagehide", function () { clearTimeout(T.leaveTimer); });
  };
  function onGameEntry() {
    if (!(history.state && history.state.tidepool === "game")) history.pushState({ tidepool: "game", before: T.before }, "");
  }
  T.installed = function () {
    return !!(navigator.standalone || (window.matchMedia && (matchMedia("(display-mode: standalone)").matches ||
      matchMedia("(display-mode: fullscreen)").matches || matchMedia("(display-mode: minimal-ui)").matches)));
  };
  function leave() {
    log("web: leaving");
    if (T.before) {
      T.leaving = true;
      history.go(history.state && history.state.tidepool === "base" ? -1 : -2);
      // Still here long after: the browser did not go (the game carries on, its Back key too).
      clearTimeout(T.leaveTimer);
      T.leaveTimer = setTimeout(function () {
        T.leaving = false;
        onGameEntry();
        log("web: still here after leaving");
      }, 5000);
      return;
    }
    // Nothing came before the game in this tab or window: there is nowhere to go back to.
    if (T.installed()) {
      try { window.close(); } catch (e) {}
      dialog("closed", "You can close Tidepool Salon now.", [{ label: "OK", action: function () {} }]);
    } else {
      dialog("closed", "You can close this page now.", [{ label: "OK", action: function () {} }]);
    }
  }

  // ---- the host's requests: dialogs and the parental gate ----
  var overlay = null;
  T.dialogOpen = function () { return !!overlay; };
  T.closeDialog = function (why) {
    if (!overlay) return;
    var o = overlay;
    overlay = null;
    clearTimeout(o.timer);
    o.el.remove();
    if (o.onClose) o.onClose(why);
  };
  // A box with a message and buttons: [{label, action}]. Escape or Back closes it.
  function dialog(kind, text, buttons, onClose) {
    T.closeDialog("replaced");
    var el = document.createElement("div");
    el.className = "overlay";
    el.dataset.kind = kind;
    var box = document.createElement("div");
    box.className = "box";
    box.setAttribute("role", "dialog");
    var p = document.createElement("p");
    p.textContent = text;
    box.appendChild(p);
    var row = document.createElement("div");
    row.className = "buttons";
    buttons.forEach(function (b) {
      var btn = document.createElement("button");
      btn.textContent = b.label;
      btn.addEventListener("click", function () {
        var o = overlay;
        overlay = null;
        if (o) { clearTimeout(o.timer); o.el.remove(); }
        b.action();
      });
      row.appendChild(btn);
    });
    box.appendChild(row);
    el.appendChild(box);
    document.body.appendChild(el);
    overlay = { el: el, onClose: onClose, timer: 0 };
    return overlay;
  }
  window.addEventListener("keydown", function (e) {
    if (!overlay) return;
    e.stopImmediatePropagation();
    if (e.key === "Escape" || e.key === "Backspace") { e.preventDefault(); T.closeDialog("escape"); }
  }, true);

  // A grown-up's task before anything that leaves the game: three digits written as words,
  // to be entered in order on a number pad whose keys are laid out anew each time (a child
  // who cannot read them passes by chance once in a thousand). A wrong answer shows a new
  // task only after a few seconds; Back or 30 seconds without an answer return to the game.
  var WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"];
  T.gateWait = 3000;
  function randomInt(n) {
    if (window.crypto && crypto.getRandomValues) {
      var a = new Uint32Array(1);
      crypto.getRandomValues(a);
      return a[0] % n;
    }
    return Math.floor(Math.random() * n);
  }
  T.gate = function (then) {
    var fail = function () { log("web: parental gate not passed"); };
    var o = dialog("gate", "For grown-ups: enter these numbers.",
      [{ label: "Back to the game", action: fail }], fail);
    var box = o.el.querySelector(".box");
    var words = document.createElement("p");
    words.className = "gate-words";
    var shown = document.createElement("p");
    shown.className = "gate-entered";
    var pad = document.createElement("div");
    pad.className = "gate-pad";
    box.insertBefore(pad, box.querySelector(".buttons"));
    box.insertBefore(shown, pad);
    box.insertBefore(words, shown);
    var task = [], entered = [];
    function newTask() {
      task = [randomInt(10), randomInt(10), randomInt(10)];
      entered = [];
      words.textContent = task.map(function (d) { return WORDS[d]; }).join("  \u00b7  ");
      shown.textContent = "_ _ _";
      var keys = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9];
      for (var i = keys.length - 1; i > 0; i--) {
        var j = randomInt(i + 1), t = keys[i];
        keys[i] = keys[j];
        keys[j] = t;
      }
      pad.textContent = "";
      keys.forEach(function (d) {
        var b = document.createElement("button");
        b.textContent = String(d);
        b.dataset.digit = String(d);
        b.addEventListener("click", function () { press(d); });
        pad.appendChild(b);
      });
      o.el.dataset.state = "task";
    }
    function press(d) {
      if (o.el.dataset.state !== "task" || overlay !== o) return;
      entered.push(d);
      shown.textContent = entered.join(" ") + " _".repeat(3 - entered.length);
      if (entered.length < 3) return;
      if (entered.join() === task.join()) {
        log("web: parental gate passed");
        T.closeDialog("passed");
        then();
        return;
      }
      log("web: parental gate: wrong answer");
      o.el.dataset.state = "wrong";
      words.textContent = "That was not it. A new task comes in a moment.";
      pad.querySelectorAll("button").forEach(function (b) { b.disabled = true; });
      clearTimeout(o.wrongTimer);
      o.wrongTimer = setTimeout(function () { if (overlay === o) newTask(); }, T.gateWait);
    }
    var closeFirst = o.onClose;
    o.onClose = function (why) {
      clearTimeout(o.wrongTimer);
      if (why !== "passed" && closeFirst) closeFirst(why);
    };
    newTask();
    o.timer = setTimeout(function () { T.closeDialog("timeout"); }, 30000);
  };

  function stamp() {
    var d = new Date(), two = function (n) { return (n < 10 ? "0" : "") + n; };
    return d.getFullYear() + "-" + two(d.getMonth() + 1) + "-" + two(d.getDate()) + " " +
      two(d.getHours()) + "." + two(d.getMinutes()) + "." + two(d.getSeconds());
  }
  function download(blob, name) {
    var a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 60000);
    log("web: picture downloaded as \"" + name + "\"");
  }
  function share(path) {
    var bytes;
    try { bytes = FS.readFile(path); } catch (e) {
      log("web: no picture to share at \"" + path + "\"");
      return;
    }
    var name = "Tidepool Salon " + stamp() + ".png";
    var blob = new Blob([bytes], { type: "image/png" });
    T.lastShared = { name: name, bytes: bytes };
    var file = typeof File === "function" ? new File([blob], name, { type: "image/png" }) : null;
    if (file && navigator.canShare && navigator.share && navigator.canShare({ files: [file] })) {
      navigator.share({ files: [file], title: "Tidepool Salon" }).then(
        function () { log("web: picture shared"); },
        function (e) {
          if (e && e.name === "AbortError") log("web: sharing cancelled");
          else download(blob, name);
        });
    } else {
      download(blob, name);
    }
  }
  T.host = {
    request: function (what, file) {
      if (what === "exit") {
        dialog("exit", "Leave Tidepool Salon?", [
          { label: "Stay", action: function () { log("web: exit dialog: stay"); } },
          { label: "Leave", action: function () { T.gate(leave); } },
        ], function () { log("web: exit dialog: stay"); });
      } else if (what === "more") {
        dialog("more", "There are no other Tidepool games yet.", [{ label: "OK", action: function () {} }]);
      } else if (what === "share") {
        T.gate(function () { share(file); });
      }
    },
  };

  // ---- test runs ----
  T.loseContext = function () {
    var c = T.canvas();
    var gl = c.getContext("webgl");
    var ext = gl && gl.getExtension("WEBGL_lose_context");
    if (!ext) {
      log("web: this browser cannot lose the context on purpose");
      return;
    }
    c.addEventListener("webglcontextlost", function () {
      setTimeout(function () { ext.restoreContext(); }, 0);
    }, { once: true });
    ext.loseContext();
  };
  T.shotTaken = function (name, path) { T.shots[name] = FS.readFile(path); };
  T.testFinished = function (failed) { T.finished = { failed: failed }; };
  T.shotBase64 = function (name) {
    var b = T.shots[name];
    if (!b) return null;
    var s = "";
    for (var i = 0; i < b.length; i += 32768) s += String.fromCharCode.apply(null, b.subarray(i, i + 32768));
    return btoa(s);
  };
})();

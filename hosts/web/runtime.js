// SPDX-License-Identifier: MIT
// The page's half of the browser host (linked in front of the game's code): picture
// decoding, property lists, PNG encoding, Web Audio, pointers, the Back button, the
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
  };
  T.lines = [];  // every log line, with the page's clock: {t, line}
  T.marks = {};  // moments of the start, for the benchmark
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

  // ---- loading: the asset pack's download, then the pictures' decoding ----
  T.progress = function (fraction, text) {
    var bar = document.getElementById("loading-bar");
    if (bar) bar.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + "%";
    var label = document.getElementById("loading-text");
    if (label && text) label.textContent = text;
  };
  Module.setStatus = function (text) {
    var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || "");
    if (m && +m[2] > 0) T.progress(0.85 * (+m[1] / +m[2]), "Loading\u2026");
  };

  // ---- pictures: decoded by the browser ahead of time, handed over synchronously ----
  var pictures = new Map();  // full path -> {bitmap} | {error}
  var scratch = null;
  T.pictures = {
    size: function (path, wPtr, hPtr) {
      var p = pictures.get(path);
      if (!p) return -1;
      if (!p.bitmap) return 0;
      HEAP32[wPtr >> 2] = p.bitmap.width;
      HEAP32[hPtr >> 2] = p.bitmap.height;
      return 1;
    },
    pixels: function (path, ptr, w, h) {
      var p = pictures.get(path);
      if (!p || !p.bitmap || p.bitmap.width !== w || p.bitmap.height !== h) return 0;
      if (!scratch) scratch = document.createElement("canvas");
      scratch.width = w;
      scratch.height = h;
      var g = scratch.getContext("2d", { willReadFrequently: true });
      g.clearRect(0, 0, w, h);
      g.drawImage(p.bitmap, 0, 0);
      HEAPU8.set(g.getImageData(0, 0, w, h).data, ptr);
      return 1;
    },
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

  function pngFiles(dir) {
    var out = [];
    FS.readdir(dir).forEach(function (name) {
      if (name === "." || name === "..") return;
      var path = dir + "/" + name;
      var st = FS.stat(path);
      if (FS.isDir(st.mode)) out = out.concat(pngFiles(path));
      else if (/\.png$/i.test(name)) out.push(path);
    });
    return out;
  }

  // Decodes every picture of the pack, then starts the game.
  T.prepare = function (root) {
    T.marks.prepare = performance.now();
    var files = [];
    try { files = pngFiles(root); } catch (e) { log("web: no asset folder " + root); }
    var done = 0;
    T.progress(0.85, "Loading\u2026");
    var jobs = files.map(function (path) {
      var blob = new Blob([FS.readFile(path)], { type: "image/png" });
      return createImageBitmap(blob, { premultiplyAlpha: "none", colorSpaceConversion: "none" })
        .then(function (bitmap) { pictures.set(path, { bitmap: bitmap }); },
              function (e) { pictures.set(path, { error: String(e) }); })
        .then(function () { T.progress(0.85 + 0.15 * (++done / files.length)); });
    });
    Promise.all(jobs).then(function () {
      T.marks.decoded = performance.now();
      Module._tidepool_launch();
    });
  };
  T.launched = function () {
    T.marks.launched = performance.now();
    T.tellDensity();
    var loading = document.getElementById("loading");
    if (loading) loading.hidden = true;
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
  var A = {
    ctx: null, music: null, effects: new Map(), buffers: new Map(),
    gains: {},
    context: function () {
      if (A.ctx) return A.ctx;
      var AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return null;
      A.ctx = new AC();
      A.gains.music = A.ctx.createGain();
      A.gains.effects = A.ctx.createGain();
      A.gains.music.connect(A.ctx.destination);
      A.gains.effects.connect(A.ctx.destination);
      return A.ctx;
    },
    // The decoded sound, decoded once; a failure is not kept, so each try logs its line.
    buffer: function (path, name, kind) {
      var known = A.buffers.get(path);
      if (known) return known;
      var ctx = A.context();
      var data = FS.readFile(path);
      var p = new Promise(function (ok, no) {
        ctx.decodeAudioData(data.buffer.slice(data.byteOffset, data.byteOffset + data.byteLength), ok, no);
      }).catch(function (e) {
        A.buffers.delete(path);
        log(kind + " \"" + name + "\": cannot decode (" + (e && e.message || e) + ")");
        return null;
      });
      A.buffers.set(path, p);
      return p;
    },
    start: function (voice, gain) {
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
    play: function (voice, path, name, kind, gain) {
      if (!A.context()) return;
      A.buffer(path, name, kind).then(function (b) {
        if (!b || voice.done) return;
        voice.buffer = b;
        if (!voice.paused) A.start(voice, gain);
      });
    },
  };
  function voice(id, loop) {
    return { id: id, loop: loop, buffer: null, source: null, offset: 0, startedAt: 0, paused: false, done: false };
  }
  T.audio = {
    music: function (path, name, loop) {
      if (A.music) A.stop(A.music);
      A.music = voice(0, loop);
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
      // Before the first touch the browser holds all sound back; a one-shot effect would
      // play late, so it is skipped; loops start once sound is allowed.
      if (!ctx || (!loop && ctx.state !== "running")) return;
      var v = voice(id, loop);
      A.effects.set(id, v);
      A.play(v, path, name, "sound", A.gains.effects);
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
  };
  // Browsers allow sound from the first touch, click or key on.
  function unlock() {
    var ctx = A.context();
    if (ctx && ctx.state !== "running") ctx.resume();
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
    // The browser's back button is the game's Back key: the page keeps one entry of
    // history above its own and puts it back after each press.
    T.historyBefore = history.length;
    history.replaceState({ tidepool: "base" }, "");
    history.pushState({ tidepool: "game" }, "");
    window.addEventListener("popstate", function () {
      if (T.leaving) return;
      history.pushState({ tidepool: "game" }, "");
      if (T.dialogOpen()) T.closeDialog("back");
      else if (Module._tidepool_back) Module._tidepool_back();
    });
  };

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

  // A grown-up's task before anything that leaves the game: a written sum to pick the
  // answer of. A wrong pick, Back or 20 seconds without an answer go back to the game.
  T.gate = function (then) {
    var a = 3 + Math.floor(Math.random() * 7), b = 3 + Math.floor(Math.random() * 7);
    var answers = [a + b];
    while (answers.length < 4) {
      var x = a + b + Math.floor(Math.random() * 9) - 4;
      if (x > 0 && answers.indexOf(x) < 0) answers.push(x);
    }
    answers.sort(function (x, y) { return x - y; });
    var fail = function () { log("web: parental gate not passed"); };
    var o = dialog("gate", "For grown-ups: what is " + a + " + " + b + "?",
      answers.map(function (n) {
        return { label: String(n), action: n === a + b ? function () { log("web: parental gate passed"); then(); } : fail };
      }), fail);
    o.timer = setTimeout(function () { T.closeDialog("timeout"); }, 20000);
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
  function leave() {
    T.leaving = true;
    log("web: leaving");
    // Two steps back: past the page's own Back entry to the page before the game.
    if (T.historyBefore > 1) {
      history.go(-2);
    } else {
      T.leaving = false;
      dialog("closed", "You can close this page now.", [{ label: "OK", action: function () {} }]);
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

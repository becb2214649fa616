// The page around the game: the canvas at the largest whole-number scale the window takes,
// centred on black and sharp (?embed: scale 1 in the top-left corner, nothing else);
// fullscreen by F11, Alt+Enter or the button; records and replays kept in IndexedDB;
// "click to start sound" until the browser lets the page play; ?replay=FILE plays a
// replay file of this site; ?lang=CODE asks for a language before the browser's own.
// window.tirvan tells a test what the game did (its frames, its event lines with ?test, the
// sound's level) so the test never guesses from timing.
"use strict";
(function () {
  const WIDTH = 360, HEIGHT = 480;  // the game's picture, pixels
  const params = new URLSearchParams(location.search);
  const embed = params.has("embed");
  const canvas = document.getElementById("canvas");
  const status = document.getElementById("status");
  const notes = new Map();  // the status line's texts by what they are about
  if (embed) document.body.classList.add("embed");

  const tirvan = window.tirvan = {
    frames: 0,         // paced frames the game ran
    events: [],        // the game's test event lines (with ?test)
    stored: 0,         // completed writes of the records to IndexedDB
    storage: null,     // true once the stored records are read, false when there is none
    started: false,    // the game's first frame is due
    replayEnded: null, // for ?replay=: {failed} once the replay is over
    problems: [],      // the game's one-line problem reports
    audioState() {
      const ctx = audioContext();
      return ctx ? ctx.state : "none";
    },
    // The largest sample the game's sound output held in the latest analysed block.
    audioPeak() {
      if (!analyser) hookAnalyser();
      if (!analyser) return 0;
      const block = new Float32Array(analyser.fftSize);
      analyser.getFloatTimeDomainData(block);
      let peak = 0;
      for (const v of block) peak = Math.max(peak, Math.abs(v));
      return peak;
    },
  };

  function note(what, text) {
    if (text) notes.set(what, text); else notes.delete(what);
    status.textContent = [...notes.values()].join(" \u00b7 ");
  }

  // --- the picture's place ------------------------------------------------------------
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    if (embed) {
      canvas.style.width = WIDTH / ratio + "px";
      canvas.style.height = HEIGHT / ratio + "px";
      canvas.style.left = canvas.style.top = "0px";
      return;
    }
    // Whole-number scale in device pixels, so each picture pixel is an exact block.
    const outW = Math.floor(window.innerWidth * ratio), outH = Math.floor(window.innerHeight * ratio);
    const scale = Math.max(1, Math.min(Math.floor(outW / WIDTH), Math.floor(outH / HEIGHT)));
    const left = Math.max(0, Math.floor((outW - WIDTH * scale) / 2));
    const top = Math.max(0, Math.floor((outH - HEIGHT * scale) / 2));
    canvas.style.width = WIDTH * scale / ratio + "px";
    canvas.style.height = HEIGHT * scale / ratio + "px";
    canvas.style.left = left / ratio + "px";
    canvas.style.top = top / ratio + "px";
  }
  window.addEventListener("resize", fit);
  fit();

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else document.documentElement.requestFullscreen().catch(() => {});
  }
  document.getElementById("fullscreen").addEventListener("click", (e) => {
    e.currentTarget.blur();
    toggleFullscreen();
  });
  // The key handler is the one place a browser grants fullscreen from a key.
  window.addEventListener("keydown", (e) => {
    if (e.code === "F11" || (e.altKey && e.code === "Enter")) {
      e.preventDefault();
      if (!e.repeat) toggleFullscreen();
    }
  }, true);
  document.addEventListener("fullscreenchange", fit);

  // --- sound ----------------------------------------------------------------------------
  let analyser = null;
  function audioContext() {
    return Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext : null;
  }
  function hookAnalyser() {
    const ctx = audioContext();
    const node = Module.SDL2 && Module.SDL2.audio && Module.SDL2.audio.scriptProcessorNode;
    if (!ctx || !node) return;
    analyser = ctx.createAnalyser();
    analyser.fftSize = 2048;
    node.connect(analyser);  // beside the speakers, which it still feeds
  }
  function watchAudio() {
    const ctx = audioContext();
    if (!ctx) return;
    const show = () => note("sound", ctx.state === "running" ? "" : "click to start sound");
    ctx.addEventListener("statechange", show);
    show();
    // SDL resumes the context on the first key or click; a click anywhere counts.
    document.addEventListener("click", () => { if (ctx.state !== "running") ctx.resume(); });
  }

  // --- records and replays in IndexedDB -------------------------------------------------
  const KEPT = ["/game/records", "/game/replays"];
  let storing = false, storeAgain = false, changed = false;
  function store() {
    if (!tirvan.storage) return;
    if (storing) { storeAgain = true; return; }
    storing = true;
    FS.syncfs(false, (err) => {
      storing = false;
      if (err) { noStorage(); return; }
      tirvan.stored += 1;
      if (storeAgain) { storeAgain = false; store(); }
    });
  }
  function noStorage() {
    tirvan.storage = false;
    note("storage", "records are not kept in this browser");
    console.warn("tirvan: records are not kept in this browser (no IndexedDB)");
  }
  function mountStorage() {
    for (const folder of KEPT) FS.mkdirTree(folder);
    let mounted = false;
    try {
      if (typeof indexedDB !== "undefined" && indexedDB !== null) {
        for (const folder of KEPT) FS.mount(IDBFS, {}, folder);
        mounted = true;
      }
    } catch (e) { mounted = false; }
    if (!mounted) { noStorage(); return; }
    Module.addRunDependency("tirvan-records");
    try {
      FS.syncfs(true, (err) => {
        if (err) noStorage(); else tirvan.storage = true;
        Module.removeRunDependency("tirvan-records");
      });
    } catch (e) {
      noStorage();
      Module.removeRunDependency("tirvan-records");
    }
  }
  function hidden() {
    if (!tirvan.started) return;
    Module._TirvanPageHidden();
    store();
  }
  document.addEventListener("visibilitychange", () => { if (document.hidden) hidden(); });
  window.addEventListener("pagehide", hidden);

  // --- the test event channel -----------------------------------------------------------
  function eventDevice() {
    let line = [];
    FS.createDevice("/dev", "tirvan-events", null, (c) => {
      if (c === null || c === 10) {
        if (line.length) tirvan.events.push(String.fromCharCode(...line));
        line = [];
      } else {
        line.push(c);
      }
    });
    Module.ENV.TIRVAN_TEST_EVENTS = "/dev/tirvan-events";
  }

  // --- the language ----------------------------------------------------------------------
  // The game chooses from LANGUAGE and LANG as the desktop game does from the locale: the
  // first listed language with a catalogue, else English. The list is ?lang= followed by
  // the browser's own languages ("ja-JP" becomes "ja_JP"); a browser that names none is
  // like a desktop without a locale, which shows the game's own Japanese texts.
  function languageEnvironment(env) {
    const wanted = [];
    const asked = params.get("lang");
    if (asked) wanted.push(asked);
    for (const tag of navigator.languages || [navigator.language]) if (tag) wanted.push(tag);
    const names = wanted.map((tag) => tag.trim().replace(/-/g, "_"))
      .filter((name) => /^[A-Za-z]{1,8}(_[A-Za-z0-9]{1,8})*$/.test(name));
    env.LANGUAGE = names.join(":");
    env.LANG = (names.length ? names[0] : "C") + ".UTF-8";
  }

  // --- ?replay=FILE: a replay file of this site ----------------------------------------
  // The game reads its command line when its script loads, so the path is fixed up front;
  // the file is there before the game starts, or the game says it cannot be read.
  const replay = params.get("replay");
  const replayPath = replay ? "/watch/" + (replay.split("/").pop() || "replay.tvr") : null;
  function fetchReplay() {
    const url = new URL(replay, location.href);
    if (url.origin !== location.origin) {
      note("replay", "a replay must be a file of this site");
      return;
    }
    Module.addRunDependency("tirvan-replay");
    fetch(url).then((r) => {
      if (!r.ok) throw new Error(r.status + " " + r.statusText);
      return r.arrayBuffer();
    }).then((bytes) => {
      FS.mkdirTree("/watch");
      FS.writeFile(replayPath, new Uint8Array(bytes));
    }).catch((e) => {
      note("replay", "cannot fetch " + replay + ": " + e.message);
    }).finally(() => Module.removeRunDependency("tirvan-replay"));
  }

  window.Module = {
    canvas: canvas,
    arguments: replayPath ? ["--replay", replayPath] : [],
    preRun: [() => {
      FS.mkdirTree("/game");
      FS.chdir("/game");
      mountStorage();
      languageEnvironment(Module.ENV);
      if (params.has("test")) eventDevice();
      if (replay) fetchReplay();
    }],
    print: (line) => console.log(line),
    printErr: (line) => {
      if (line.startsWith("tirvan: ")) tirvan.problems.push(line.slice(8));
      console.warn(line);
    },
    // Called by the game.
    tirvanCanvasReady: fit,
    tirvanStarted() {
      tirvan.started = true;
      watchAudio();
      canvas.focus();
    },
    tirvanFrames(n) {
      tirvan.frames += n;
      if (changed) { changed = false; store(); }
    },
    tirvanFilesChanged() { changed = true; },
    tirvanFullscreen(on) { if (on !== !!document.fullscreenElement) toggleFullscreen(); },
    tirvanReplayEnded(failed, score) { tirvan.replayEnded = { failed: failed !== 0, score: score }; },
  };
})();

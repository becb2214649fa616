// Drives the browser version in headless Chromium (playwright-core against Debian's
// chromium) through one scenario and prints its findings as one JSON line. Every wait is on
// the page's own acknowledgement: an event line of the game's test channel, the frame
// counter, the stored-records counter, the replay's end, the sound's state.
//
// Usage: node browser.cjs SCENARIO SITE_URL OUT_DIR [ARG]
//   title     the title at ?embed (viewport 400x520) and at the automatic scale (1000x1100),
//             with ?lang=ARG when given
//   language  the language each case of the JSON table ARG chooses: a list of the
//             browser's languages and a ?lang= (or null), one fresh load each
//   options   the title at ?embed&lang=FROM after each step of OPTIONS' LANGUAGE row, ARG
//             {"from": CODE, "to": [CODE, ...]} (the languages the steps lead to)
//   replay    ?replay=ARG, played fast: its vanish lines, final score and failure flag
//   play      a game lost by forced rises, its records stored, the page reloaded
//   sound     the audio context's state and the output's peak while a game plays
//   gesture   the page's line while the sound is held back, and after a click
//   away      a game paused by the window's blur, and by the page being hidden
//   pacing    frames run and animation callbacks over a stretch of the title (a figure)
"use strict";
const { chromium } = require("playwright-core");
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

const WAIT_MS = 120000;  // long enough for the slowest loaded machine; a pass never waits it out
const KEY_CODES = { KeyZ: 0x5a, KeyX: 0x58, KeyF: 0x46, KeyP: 0x50, KeyO: 0x4f, Escape: 0x1b,
                    ArrowDown: 0x28, ArrowRight: 0x27 };
const OPTION_LANGUAGE = 9;  // the LANGUAGE row of OPTIONS, counted from 0

function chromiumPath() {
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch (e) { /* next */ }
  }
  throw new Error("no chromium on PATH: run ./test.sh, which installs it");
}

async function launch(profile) {
  const root = typeof process.getuid === "function" && process.getuid() === 0;
  return chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    chromiumSandbox: !root,  // root runs the browser without its sandbox, nobody else
    viewport: { width: 400, height: 520 },
    deviceScaleFactor: 1,
    args: ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync",
           "--autoplay-policy=no-user-gesture-required"],
  });
}

// The test channel's lines, consumed in order as the desktop tests do.
class Events {
  constructor(page) { this.page = page; this.taken = 0; }
  reset() { this.taken = 0; }
  // The index of the next line from the place reached that starts with prefix.
  async wait(prefix, keepPlace = false) {
    const handle = await this.page.waitForFunction(([p, from]) => {
      const i = window.tirvan.events.findIndex((l, k) => k >= from && l.startsWith(p));
      return i >= 0 ? i + 1 : 0;
    }, [prefix, this.taken], { timeout: WAIT_MS, polling: "raf" });
    const next = await handle.jsonValue();
    if (!keepPlace) this.taken = next;
    return next;
  }
  async seen(prefix) {
    return this.page.evaluate(([p, from]) =>
      window.tirvan.events.some((l, k) => k >= from && l.startsWith(p)), [prefix, this.taken]);
  }
  async all() { return this.page.evaluate(() => window.tirvan.events.slice()); }
}

// One press the game's key sample sees exactly once: down until the game says so, then up.
async function press(page, events, code) {
  const hex = KEY_CODES[code].toString(16).padStart(2, "0");
  await page.keyboard.down(code);
  await events.wait(`key ${hex} down`);
  await page.keyboard.up(code);
  await events.wait(`key ${hex} up`, true);
}

async function open(context, url) {
  const page = context.pages()[0] || await context.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(String(e)));
  // What the page says goes to stderr, where a failing test shows it.
  page.on("console", (m) => process.stderr.write(`page: ${m.text()}\n`));
  page.on("pageerror", (e) => process.stderr.write(`page error: ${e}\n`));
  await page.goto(url);
  await page.waitForFunction(() => window.tirvan && window.tirvan.started,
                             null, { timeout: WAIT_MS });
  return { page, problems };
}

async function title(context, site, out, lang) {
  const query = lang ? "&lang=" + encodeURIComponent(lang) : "";
  const { page } = await open(context, site + "?embed&test" + query);
  const events = new Events(page);
  await events.wait("title");
  await events.wait("frame");  // that frame's picture is on the canvas
  const language = (await events.all()).find((l) => l.startsWith("language "));
  await page.screenshot({ path: path.join(out, "embed.png") });
  await page.setViewportSize({ width: 1000, height: 1100 });
  await page.goto(site + "?test" + query);
  await page.waitForFunction(() => window.tirvan && window.tirvan.started, null,
                             { timeout: WAIT_MS });
  events.reset();
  await events.wait("title");
  await events.wait("frame");
  // The page's own controls sit over the margin; the picture's place is what is tested.
  await page.evaluate(() => {
    for (const id of ["fullscreen", "status"]) document.getElementById(id).style.display = "none";
  });
  await page.screenshot({ path: path.join(out, "scaled.png") });
  return { language };
}

// Each case a fresh page whose browser lists these languages (navigator.languages, as a
// browser's settings give it), at ?lang= when the case has one: the game's language line.
async function language(context, site, out, table) {
  const chosen = [];
  for (const { languages, lang } of JSON.parse(table)) {
    const page = await context.newPage();
    await page.addInitScript((list) => {
      Object.defineProperty(Navigator.prototype, "languages", { get: () => list.slice() });
      Object.defineProperty(Navigator.prototype, "language", { get: () => list[0] });
    }, languages);
    page.on("pageerror", (e) => process.stderr.write(`page error: ${e}\n`));
    const query = lang !== null ? "&lang=" + encodeURIComponent(lang) : "";
    await page.goto(site + "?embed&test" + query);
    const events = new Events(page);
    const at = await events.wait("language ");
    chosen.push(await page.evaluate((i) => window.tirvan.events[i - 1], at));
    await page.close();
  }
  return { chosen };
}

// The OPTIONS screen's LANGUAGE row, by keys: from the title (O), down to the row, one step
// to the right, back to the title (Escape), for each language of ARG (a JSON list, the codes
// the steps lead to) in turn, the page started at ?lang=FROM, the first of ARG's "from".
async function options(context, site, out, arg) {
  const { from, to } = JSON.parse(arg);
  const { page } = await open(context, site + "?embed&test&lang=" + encodeURIComponent(from));
  const events = new Events(page);
  await events.wait("title");
  const switched = [];
  for (const code of to) {
    await press(page, events, "KeyO");
    await events.wait("options 0");
    for (let row = 1; row <= OPTION_LANGUAGE; ++row) {
      await press(page, events, "ArrowDown");
      await events.wait(`options ${row}`);
    }
    const before = events.taken;
    await press(page, events, "ArrowRight");
    // Chosen in the logic of the frame that saw the key: told before the key's own line.
    events.taken = before;
    const at = await events.wait("language ");
    const line = await page.evaluate((i) => window.tirvan.events[i - 1], at);
    await press(page, events, "Escape");
    await events.wait("title 0");
    await events.wait("frame");  // a frame of the title is on the canvas
    const file = `options-${code}.png`;
    await page.screenshot({ path: path.join(out, file) });
    switched.push({ line, file });
  }
  return { switched };
}

async function replay(context, site, out, file) {
  const { page } = await open(context, site + "?embed&test&replay=" + encodeURIComponent(file));
  const events = new Events(page);
  await events.wait("replay 1");
  await press(page, events, "KeyF");  // four frames to a paced one, as the desktop test does
  await page.waitForFunction(() => window.tirvan.replayEnded !== null, null,
                             { timeout: WAIT_MS });
  const ended = await page.evaluate(() => window.tirvan.replayEnded);
  const lines = await events.all();
  return { failed: ended.failed, score: ended.score,
           vanish: lines.filter((l) => l.startsWith("vanish ")) };
}

async function records(page) {
  return page.evaluate(() => {
    const words = [];
    for (let mode = 0; mode < 9; ++mode) words.push(Module._TirvanRecordWord(mode));
    const read = (p) => { try { return Array.from(FS.readFile(p)); } catch (e) { return null; } };
    const replays = {};
    for (const name of FS.readdir("/game/replays")) {
      if (name.endsWith(".tvr")) replays[name] = read("/game/replays/" + name);
    }
    return { words, file: read("/game/records/save.dat"), replays,
             storage: window.tirvan.storage };
  });
}

async function play(context, site) {
  const { page, problems } = await open(context, site + "?embed&test");
  const events = new Events(page);
  const fresh = await records(page);
  await events.wait("title");
  await press(page, events, "KeyZ");
  await events.wait("play 0");
  for (let n = 0; n < 300 && !(await events.seen("results 1")); ++n) {
    await press(page, events, "KeyX");  // forced rises top the field out
  }
  await events.wait("results 122");
  for (const stop of [123, 124]) {
    await press(page, events, "KeyZ");
    await events.wait(`results ${stop}`);
  }
  const stored = await page.evaluate(() => window.tirvan.stored);
  await press(page, events, "KeyZ");
  await events.wait("title");
  // The records reach IndexedDB once the game is back on the title.
  await page.waitForFunction((n) => window.tirvan.stored > n, stored, { timeout: WAIT_MS });
  const before = await records(page);
  await page.reload();
  await page.waitForFunction(() => window.tirvan && window.tirvan.started, null,
                             { timeout: WAIT_MS });
  const after = await records(page);
  return { fresh, before, after, problems };
}

async function sound(context, site) {
  const { page } = await open(context, site + "?embed&test");
  const events = new Events(page);
  await events.wait("title");
  await page.waitForFunction(() => window.tirvan.audioState() === "running", null,
                             { timeout: WAIT_MS });
  const quietTitle = await page.evaluate(() => window.tirvan.audioPeak());
  await press(page, events, "KeyZ");
  await events.wait("play 0");
  // The game's music plays from the first play frame; its samples reach the output.
  await page.waitForFunction(() => window.tirvan.audioPeak() > 0.01, null,
                             { timeout: WAIT_MS, polling: "raf" });
  const peak = await page.evaluate(() => window.tirvan.audioPeak());
  const state = await page.evaluate(() => window.tirvan.audioState());
  return { state, peak, quietTitle };
}

// A page whose sound the browser holds back (suspended, as before any click) says so, and a
// click starts the sound. Headless Chromium lets every page play, so the test suspends the
// audio context itself, as a browser does for a page nobody has clicked yet.
async function gesture(context, site) {
  const { page } = await open(context, site);
  await page.waitForFunction(() => window.tirvan.audioState() === "running", null,
                             { timeout: WAIT_MS });
  const line = () => page.evaluate(() => document.getElementById("status").textContent);
  const running = await line();
  await page.evaluate(() => Module.SDL2.audioContext.suspend());
  await page.waitForFunction(() => window.tirvan.audioState() === "suspended", null,
                             { timeout: WAIT_MS });
  const held = await line();
  await page.mouse.click(200, 200);
  await page.waitForFunction(() => window.tirvan.audioState() === "running", null,
                             { timeout: WAIT_MS });
  return { running, held, clicked: await line() };
}

// Turning away pauses a game in play: the window losing the focus, and the page being
// hidden (which also stores the records).
async function away(context, site) {
  const { page } = await open(context, site + "?embed&test");
  const events = new Events(page);
  await events.wait("title");
  await press(page, events, "KeyZ");
  await events.wait("play 0");
  await page.evaluate(() => window.dispatchEvent(new FocusEvent("blur")));
  await events.wait("pause 1");
  await press(page, events, "KeyP");
  await events.wait("pause 0");
  const stored = await page.evaluate(() => window.tirvan.stored);
  await page.evaluate(() => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  await events.wait("pause 1");
  await page.waitForFunction((n) => window.tirvan.stored > n, stored, { timeout: WAIT_MS });
  const file = await page.evaluate(() => Array.from(FS.readFile("/game/records/save.dat")));
  const pauses = (await events.all()).filter((l) => l.startsWith("pause "));
  return { pauses, savedBytes: file.length };
}

async function pacing(context, site, out, seconds) {
  const { page } = await open(context, site + "?embed");
  return page.evaluate((ms) => new Promise((resolve) => {
    const startFrames = window.tirvan.frames;
    const start = performance.now();
    let callbacks = 0;
    const counts = {};
    let last = window.tirvan.frames;
    function tick(now) {
      callbacks += 1;
      const ran = window.tirvan.frames - last;
      last = window.tirvan.frames;
      counts[ran] = (counts[ran] || 0) + 1;
      if (now - start < ms) requestAnimationFrame(tick);
      else resolve({ seconds: (now - start) / 1000, frames: window.tirvan.frames - startFrames,
                     callbacks, framesPerCallback: counts });
    }
    requestAnimationFrame(tick);
  }), (seconds || 10) * 1000);
}

async function main() {
  const [scenario, site, out, arg] = process.argv.slice(2);
  const run = { title, language, options, replay, play, sound, gesture, away, pacing }[scenario];
  if (!run || !site || !out) {
    console.error("usage: node browser.cjs title|language|options|replay|play|sound|gesture|away|pacing SITE_URL OUT_DIR [ARG]");
    process.exit(2);
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tirvan-chromium-"));
  const context = await launch(profile);
  try {
    const result = await run(context, site, out, arg);
    process.stdout.write(JSON.stringify(result) + "\n");
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(e && e.stack ? e.stack : String(e));
  process.exit(1);
});

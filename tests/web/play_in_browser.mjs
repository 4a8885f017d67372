// The web page end to end, in headless Chromium: the loading screen, the menu
// and the grid by clicks, the back key (Escape and the browser's back), level 1
// played to its end by mouse clicks and drags where the page's probe says
// things are, the canvas's pixels, and the settings across a reload; the
// colouring canvas's fill by clicks (a region takes the colour on screen, the
// outline and the paper beside the picture take none); then the robot player
// in the page (?autoplay=N) through each of levels 2 to 10 and through all ten
// in one run, each to its level-complete state at the same virtual time as the
// desktop build's robot (when build/main/busyday is there to ask).
//
// node play_in_browser.mjs PAGE_FOLDER [--measure | --frames all|LEVEL,...] [--gl swiftshader|mesa]
// Needs playwright-core (in build-web/node, or BUSYDAY_WEB_NODE) and Debian's chromium. Every wait is for a
// condition, with a generous watchdog: a slow machine makes it slower, not red.
// With --measure it prints the page's load times and frame times as
// "web NAME VALUE UNIT" lines. With --frames it only runs the robot through the
// levels asked and prints their frame times beside the desktop build's. The
// browser draws WebGL with SwiftShader, or with --gl mesa on Mesa's llvmpipe through
// ANGLE's GL ES back end (the desktop build's rasteriser on these machines).
import { execFileSync, spawn } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
// playwright-core lives with the web build (./dev installs it there), not in the source tree.
const modules = process.env.BUSYDAY_WEB_NODE || join(here, '../../build-web/node');
const { chromium } = createRequire(join(modules, 'package.json'))('playwright-core');
const pageFolder = process.argv[2];
const measure = process.argv.includes('--measure');
// --frames LEVELS: only the robot through those levels ("all", "7,10"), and their frame times.
const framesAt = process.argv.indexOf('--frames');
const framesOnly = framesAt > 0 ? process.argv[framesAt + 1] : null;
// --gl mesa: WebGL through ANGLE on Mesa's llvmpipe (the rasteriser the desktop build draws
// with here) instead of SwiftShader, for a frame-time comparison on the same rasteriser.
const glAt = process.argv.indexOf('--gl');
const glBackend = glAt > 0 ? process.argv[glAt + 1] : 'swiftshader';
if (!pageFolder || (framesAt > 0 && !/^(all|\d+(,\d+)*)$/.test(framesOnly ?? '')) ||
    !['swiftshader', 'mesa'].includes(glBackend)) {
  console.error('usage: node play_in_browser.mjs PAGE_FOLDER [--measure | --frames all|LEVEL,...] [--gl swiftshader|mesa]');
  process.exit(2);
}

// Watchdogs count the game's progress, not the wall clock, so that a loaded
// machine makes the test slower, never red: a wait fails when its condition
// has not come within so many of the game's frames (or, for the robot, so
// many seconds of its virtual time), or when the page has made no progress
// at all for STALL_MS (it has stopped).
const SCENE_FRAMES = 60 * 60;
const STEP_FRAMES = 60 * 60;
const ROBOT_SECONDS = 3600;
const STALL_MS = 240_000;
const DESIGN_WIDTH = 1024;
const ROBOT_SEED = 7;
// The desktop build, to compare the robot's completions with.
const nativeProgram = process.env.BUSYDAY_PROGRAM || join(here, '../../build/main/busyday');

let passed = 0;
let failed = 0;
function check(ok, what, detail = '') {
  if (ok) {
    passed++;
    console.log(`ok: ${what}`);
  } else {
    failed++;
    console.log(`FAILED: ${what}${detail ? ` (${detail})` : ''}`);
  }
  return ok;
}

// The page's server, which logs each answer: `served` holds them as { status, bytes, path }.
function startServer(folder) {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [join(here, '../../main/web/serve.mjs'), folder, '0', '--log'],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    const served = [];
    let rest = '';
    server.stdout.on('data', (chunk) => {
      const lines = (rest + chunk.toString()).split('\n');
      rest = lines.pop();
      for (const line of lines) {
        const answer = /^served (\d+) (\d+) (.*)$/.exec(line);
        if (answer) served.push({ status: Number(answer[1]), bytes: Number(answer[2]), path: answer[3] });
        const found = /http:\/\/localhost:(\d+)\//.exec(line);
        if (found) resolve({ server, url: found[0], served });
      }
    });
    server.on('exit', (code) => reject(new Error(`the page server stopped (exit ${code})`)));
  });
}
const bytesServed = (answers) => answers.reduce((total, a) => total + a.bytes, 0);

const { server, url, served } = await startServer(pageFolder);
const servers = [server];
const browser = await chromium.launch({
  executablePath: process.env.BUSYDAY_CHROMIUM || '/usr/bin/chromium',
  headless: false,  // the flag below asks for the new headless mode itself
  // Playwright would let pages play sound without a gesture; a browser does not.
  ignoreDefaultArgs: ['--autoplay-policy=no-user-gesture-required'],
  args: ['--headless=new', '--no-sandbox',
         ...(glBackend === 'mesa' ? ['--use-gl=angle', '--use-angle=gl-egl', '--ignore-gpu-blocklist']
                                  : ['--use-angle=swiftshader', '--enable-unsafe-swiftshader']),
         '--autoplay-policy=document-user-activation-required'],
});
// A tablet: a high-density touch screen (the canvas must have twice the pixels of its CSS size).
const TABLET = { viewport: { width: 800, height: 600 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
let context = await browser.newContext(TABLET);

const pageErrors = [];
// What the pages wrote on the console and which of their requests failed: a visitor's page is quiet.
const consoleLines = [];
const failedRequests = [];
function watch(p) {
  p.on('pageerror', (error) => pageErrors.push(String(error)));
  p.on('console', (message) => consoleLines.push(`${message.type()}: ${message.text()} (${message.location().url})`));
  p.on('response', (response) => { if (response.status() >= 400) failedRequests.push(`${response.status()} ${response.url()}`); });
  p.on('requestfailed', (request) => failedRequests.push(`failed ${request.url()}`));
  return p;
}
let page = watch(await context.newPage());

async function probe() {
  return page.evaluate(() => {
    const m = window.Module;
    if (!m || !m.calledRun || !m.ccall) return null;
    return JSON.parse(m.ccall('busyday_probe_state', 'string', [], []));
  });
}

async function probeColouring() {
  return page.evaluate(() => JSON.parse(window.Module.ccall('busyday_probe_colouring', 'string', [], [])));
}

// The canvas's pixels as the browser shows them, at design points (origin bottom left), as [r, g, b, a]:
// `shown`; with `readBack`, also the same device pixels as the game reads them back from WebGL
// (0xRRGGBB), read in the same task of the page and so from the same frame: `read`.
async function readCanvas(designPoints, readBack) {
  return page.evaluate(([design, readBack]) => {
    const canvas = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = canvas.width;
    copy.height = canvas.height;
    const g = copy.getContext('2d', { willReadFrequently: true });
    g.drawImage(canvas, 0, 0);
    // Rows count from the bottom in WebGL, from the top here.
    const pixel = ([x, y]) => [Math.floor(x * canvas.width / 1024),
                               canvas.height - 1 - Math.floor(y * canvas.height / 768)];
    return {
      shown: design.map((p) => Array.from(g.getImageData(...pixel(p), 1, 1).data)),
      read: readBack ? design.map(([x, y]) => window.Module.ccall('busyday_probe_pixel', 'number', ['number', 'number'],
                                                                  [x, y]))
                     : null,
    };
  }, [designPoints, readBack]);
}

async function canvasPixels(designPoints) {
  return (await readCanvas(designPoints, false)).shown;
}

const near = (rgba, rgb, tolerance = 3) => rgb.every((v, i) => Math.abs(rgba[i] - v) <= tolerance);
// A picture, not a blank or flat canvas: opaque, and at least three colours among the points.
const BLANK_CHECK_POINTS = [[512, 384], [150, 600], [900, 120], [300, 200], [700, 650], [100, 100], [950, 700]];
const showsPicture = (pixels) => pixels.every((p) => p[3] === 255) &&
  new Set(pixels.map((p) => p.slice(0, 3).join())).size >= 3;

// How far the game has come: its frames, or the robot's virtual time in frames.
const progressOf = (state) => (state ? state.frames + Math.round((state.robot?.virtualSeconds || 0) * 60) : -1);

// Counts the game's progress for a wait: throws with `what` once `budget`
// frames have passed (the condition did not come) or nothing moved for STALL_MS.
function watchdog(what, budget) {
  let first = null;
  let last = -1;
  let lastChange = Date.now();
  return (state) => {
    const progress = progressOf(state);
    if (first === null && progress >= 0) first = progress;
    if (progress !== last) {
      last = progress;
      lastChange = Date.now();
    }
    const detail = () => `; last state ${JSON.stringify(state)?.slice(0, 600)}`;
    if (first !== null && progress - first > budget) throw new Error(`${what}: not within ${budget} frames${detail()}`);
    if (Date.now() - lastChange > STALL_MS) throw new Error(`${what}: the page stopped for ${STALL_MS / 1000} s${detail()}`);
  };
}

// Polls until `test(state)` holds (it may be async); throws with `what` after `budget` frames of the game.
async function until(what, test, budget = SCENE_FRAMES) {
  const dog = watchdog(what, budget);
  let state = null;
  for (;;) {
    state = await probe();
    if (state && await test(state)) return state;
    dog(state);
    await page.waitForTimeout(50);
  }
}

// Waits until the game has drawn `count` more frames (the browser's pace, not a clock).
async function frames(count = 1) {
  const start = (await probe()).frames;
  await until(`${count} frames`, (s) => s.frames >= start + count, count + STEP_FRAMES);
}

let canvasBox = null;
const onPage = ([x, y]) => [canvasBox.x + x, canvasBox.y + y];

async function click(point) {
  const [x, y] = onPage(point);
  await page.mouse.click(x, y);
}

// Clicks where `where(state)` says until `done(state)` holds: a click that comes
// before the screen takes input is lost, as it would be for a child.
async function clickUntil(what, where, done, budget = STEP_FRAMES) {
  const dog = watchdog(`${what}: no reaction to clicks`, budget);
  for (;;) {
    const state = await probe();
    if (await done(state)) return state;
    dog(state);
    const point = await where(state);
    if (point) await click(point);
    await frames(10);
  }
}

const scene = (name) => (s) => s.scene === name && !s.transition;
const arrowShown = (s) => s.hints && s.hints.arrowShown;
const handShown = (s) => s.hints && s.hints.handShown;
const node = (s, name) => s.nodes && s.nodes[name];

async function playLevel1() {
  let s = await until('the guitar scene', scene('Guitar_View'));
  await until('the arrow over the child', arrowShown, STEP_FRAMES);
  await clickUntil('the child playing music', (st) => node(st, 'character')?.at,
                   (st) => st.scene !== 'Guitar_View' || node(st, 'character')?.opacity !== 255);

  await until('the bedtime scene', scene('Sleep_View'));
  await until('the arrow at the lamp', arrowShown, STEP_FRAMES);
  await clickUntil('the lamp', (st) => st.hints?.arrowTip, (st) => !arrowShown(st));
  await until('the arrow at the clock', arrowShown, STEP_FRAMES);
  await clickUntil('the alarm clock', (st) => st.hints?.arrowTip, (st) => !arrowShown(st));

  await until('the return to the guitar scene', scene('Guitar_View'));
  await until('the arrow over the woken child', arrowShown, STEP_FRAMES);
  await clickUntil('the woken child', (st) => node(st, 'character')?.at,
                   (st) => st.scene !== 'Guitar_View' || node(st, 'character')?.actions > 0);

  await until('the tooth-brushing scene', scene('Brush_View'));
  await until('the arrow at the cup', arrowShown, STEP_FRAMES);
  await clickUntil('the cup', (st) => st.hints?.arrowTip, (st) => !arrowShown(st));
  await until('the arrow at the tube', arrowShown, STEP_FRAMES);
  await clickUntil('the tube', (st) => st.hints?.arrowTip, (st) => !arrowShown(st));

  // The brush: hold it, bring its bristles to the mouth and rub to and fro until it goes away.
  await until('the arrow at the brush', arrowShown, STEP_FRAMES);
  const swing = 8 * canvasBox.width / DESIGN_WIDTH;
  // Rubbing takes the game's frames: the brush must be done within STEP_FRAMES of them, however slow they come.
  const rubDog = watchdog('the brush was still in use after the rubbing', STEP_FRAMES);
  while ((s = await probe()), node(s, 'brush').opacity === 255) {
    rubDog(s);
    const [bx, by] = onPage(node(s, 'brush').at);
    await page.mouse.move(bx, by);
    await page.mouse.down();
    await frames(2);
    if (!(await probe()).dragging) {
      await page.mouse.up();
      await frames(10);
      continue;
    }
    const [tx, ty] = onPage((await probe()).brushOnMouth);
    await page.mouse.move(tx, ty, { steps: 10 });
    for (let i = 0; ; ++i) {
      const st = await probe();
      if (!st.dragging || node(st, 'brush').opacity !== 255) break;
      rubDog(st);
      await page.mouse.move(tx + (i % 2 ? swing : -swing), ty);
      await frames(1);
    }
    await page.mouse.up();
  }
  check(true, 'the teeth were brushed by dragging the brush');

  // The glass to the tap, water on, water off, and the full glass to the mouth.
  await until('the hand at the glass', handShown, STEP_FRAMES);
  const glassDog = watchdog('the glass would not go to the tap', STEP_FRAMES);
  while (!(s = await probe()).glassUnderTap) {
    glassDog(s);
    const [gx, gy] = onPage(node(s, 'glass').at);
    const [px, py] = onPage(node(s, 'tap').at);
    await page.mouse.move(gx, gy);
    await page.mouse.down();
    await frames(2);
    await page.mouse.move(px, py, { steps: 20 });
    await page.mouse.up();
    await frames(10);
  }
  await until('the arrow at the tap', arrowShown, STEP_FRAMES);
  await clickUntil('the tap (water on)', (st) => st.hints?.arrowTip, (st) => !arrowShown(st));
  await until('the arrow at the running tap', arrowShown, STEP_FRAMES);
  await clickUntil('the tap (water off)', (st) => st.hints?.arrowTip, (st) => !arrowShown(st));
  await until('the hand from the glass to the mouth', handShown, STEP_FRAMES);
  await clickUntil('the full glass', (st) => node(st, 'glass')?.at, (st) => node(st, 'glass')?.actions > 0);
  return until('the level-complete state (the next button)', (st) => st.levelComplete, STEP_FRAMES);
}

async function toGrid() {
  await until('the main menu', scene('CG_Main_Screen'));
  await clickUntil('the play button', (st) => node(st, 'play')?.at, scene('LevelScreen'));
}

// Frame times of a level's first scene: the game's own time per frame (update
// and draw calls, as mainLoop takes them) and the browser's pace (frames per
// wall second), over MEASURE_FRAMES frames once the scene has settled. Also
// prints where the taps went, in design points, so that the desktop build can
// be sent to the same scene (tests/web/measure.sh).
const MEASURE_FRAMES = 600;
async function measureScene(level) {
  const toDesign = ([x, y]) => [Math.round(x * 1024 / canvasBox.width), Math.round(768 - y * 768 / canvasBox.height)];
  await page.reload();
  let s = await until('the main menu', scene('CG_Main_Screen'), SCENE_FRAMES);
  console.log(`web first-frame-reload ${s.firstFrameMs.toFixed(0)} ms`);
  console.log(`web main-menu-reload ${s.mainMenuMs.toFixed(0)} ms`);
  console.log(`web tap-play ${toDesign(node(s, 'play').at).join(' ')}`);
  await clickUntil('the play button', (st) => node(st, 'play')?.at, scene('LevelScreen'));
  s = await probe();
  console.log(`web tap-level ${toDesign(node(s, `level${level}`).at).join(' ')}`);
  await clickUntil(`level ${level} on the grid`, (st) => node(st, `level${level}`)?.at,
                   (st) => st.scene !== 'LevelScreen' && !st.transition);
  s = await probe();
  const name = s.scene;
  await frames(120);
  await page.evaluate(() => window.Module.ccall('busyday_probe_reset_frame_times', null, [], []));
  const started = Date.now();
  const first = (await probe()).frames;
  s = await until(`${MEASURE_FRAMES} frames of ${name}`, (st) => st.frames >= first + MEASURE_FRAMES, SCENE_FRAMES);
  const seconds = (Date.now() - started) / 1000;
  console.log(`web scene ${name}`);
  console.log(`web frame-game-mean ${s.frameMs.mean.toFixed(2)} ms`);
  console.log(`web frame-game-max ${s.frameMs.max.toFixed(2)} ms`);
  console.log(`web frame-pace ${((s.frames - first) / seconds).toFixed(1)} fps`);
}

// The tab hidden or shown, as a browser tells the page (headless Chromium never hides a tab).
const setHidden = (hidden) => page.evaluate((h) => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);

// Loses the WebGL context (WEBGL_lose_context) and gives it back once the page has seen the loss,
// hidden meanwhile when `whileHidden` (as a phone does to a tab in the background); resolves once it is back
// and the game has drawn 10 more frames. Returns whether the page was not reloaded, and the state then.
async function loseContext(whileHidden) {
  const origin = await page.evaluate(() => performance.timeOrigin);
  if (whileHidden) await setHidden(true);
  await page.evaluate(() => {
    const canvas = window.Module.canvas;
    const lose = canvas.getContext('webgl').getExtension('WEBGL_lose_context');
    window.contextCameBack = false;
    canvas.addEventListener('webglcontextrestored', () => { window.contextCameBack = true; }, { once: true });
    canvas.addEventListener('webglcontextlost', () => setTimeout(() => lose.restoreContext(), 200), { once: true });
    lose.loseContext();
  });
  await page.waitForFunction(() => window.contextCameBack === true, null, { timeout: STALL_MS, polling: 100 });
  if (whileHidden) await setHidden(false);
  await frames(10);
  const sameDocument = await page.evaluate((t) => performance.timeOrigin === t, origin);
  return { sameDocument, state: await probe() };
}

// The colouring canvas by clicks: picture 3 (three regions, and line work
// that no region reaches) from the picture choice; the fill's colour panel; a
// click inside a region gives that region, and only it, the chosen colour on
// screen; a click on the outline or on the paper beside the picture fills nothing.
const COLOURING_PICTURE = 3;
async function colouringByClicks() {
  await toGrid();
  await clickUntil('level 10 on the grid', (st) => node(st, 'level10')?.at, scene('Color_Selection'));
  // The arrow towards the picture, clicked while the carousel is at rest, until the picture is in the middle.
  const atRest = (st) => node(st, 'middlePicture')?.actions === 0;
  await clickUntil(`the carousel to bring picture ${COLOURING_PICTURE} to the middle`,
                   (st) => (atRest(st) ? node(st, st.middlePicture < COLOURING_PICTURE ? 'nextArrow' : 'previousArrow')?.at
                                       : null),
                   (st) => st.middlePicture === COLOURING_PICTURE && atRest(st));
  await clickUntil(`picture ${COLOURING_PICTURE}`, (st) => node(st, 'middlePicture')?.at, scene('ColorView'));
  let c = await probeColouring();
  check(c.picture === COLOURING_PICTURE && c.regions.length === 3 && c.regions.every((r) => r.at) && c.outline && c.outside,
        'the colouring canvas shows picture 3 with its places to click', JSON.stringify(c).slice(0, 400));
  await clickUntil('the fill tool\'s colour panel', () => c.tools[0].at,
                   async () => (c = await probeColouring()).colourPanelUp);

  const colours = () => c.regions.map((r) => r.colour.join());
  // Picks swatch k for the fill; returns its colour.
  const pick = async (k) => {
    c = await probeColouring();
    // The chosen swatch keeps moving; it is chosen already.
    if (c.fillColour === c.swatches[k].tag) return c.swatches[k].colour;
    // The swatches slide in with the panel: clicked where they are once they have stopped.
    await until(`swatch ${k + 1} at rest`, async () => (c = await probeColouring()).swatches[k].actions === 0);
    const { tag, colour } = c.swatches[k];
    await clickUntil(`swatch ${k + 1}`, async () => (c = await probeColouring()).swatches[k].at,
                     async () => (c = await probeColouring()).fillColour === tag);
    return colour;
  };
  const fill = async (region, swatchIndex) => {
    const colour = await pick(swatchIndex);
    const before = colours();
    await click(c.regions[region].at);
    await until(`region ${region + 1} to take the colour`, async () =>
      (c = await probeColouring()).regions[region].colour.join() === colour.join(), STEP_FRAMES);
    await frames(3);
    const [shown] = await canvasPixels([c.regions[region].design]);
    const others = colours().every((v, i) => i === region || v === before[i]);
    check(near(shown, colour) && others, `a click inside region ${region + 1} fills it, and only it, on screen`,
          JSON.stringify({ shown, colour, before, after: colours() }));
  };
  await fill(0, 1);
  await fill(1, 3);

  // A phone takes the WebGL context from the hidden tab and gives it back: the picture goes on as it was
  // (the clicks below hit-test it in the new context).
  const filled = colours();
  const lost = await loseContext(true);
  c = await probeColouring();
  const shownAgain = await canvasPixels(c.regions.slice(0, 2).map((r) => r.design));
  check(lost.sameDocument && lost.state.scene === 'ColorView' && colours().join('|') === filled.join('|') &&
        shownAgain.every((px, i) => near(px, c.regions[i].colour)),
        'the colouring picture goes on, its colours drawn again, after a lost WebGL context',
        JSON.stringify({ sameDocument: lost.sameDocument, scene: lost.state.scene, filled, now: colours(), shownAgain }));

  // Nothing to fill: the canvas and every region keep their colours.
  for (const [what, place] of [['on the outline', c.outline], ['on the paper beside the picture', c.outside]]) {
    await pick(4);
    await frames(3);
    const before = colours();
    const [shownBefore] = await canvasPixels([place.design]);
    await click(place.at);
    await frames(20);
    c = await probeColouring();
    const [shownAfter] = await canvasPixels([place.design]);
    check(colours().join('|') === before.join('|') && near(shownAfter, shownBefore.slice(0, 3), 2),
          `a click ${what} fills nothing`, JSON.stringify({ before, after: colours(), shownBefore, shownAfter }));
  }
}

// What the page asked for: whether the hd/ package came.
async function downloads() {
  return page.evaluate(() => ({
    hd: performance.getEntriesByType('resource').some((e) => /\/hd\.[0-9a-f]+\.(js|data)$/.test(e.name)),
  }));
}

// The build as the page knows it (publish.mjs): files, sizes, the stored set's lists.
const pageBuild = () => page.evaluate(() => window.BUSYDAY_BUILD);
// What this device keeps for offline play ({ version, core, hd, caches }).
const storedSet = () => page.evaluate(() => window.busydayStoredSet());
async function untilStored(what, test) {
  let set = null;
  await until(what, async () => test(set = await storedSet()));
  return set;
}

// Width and height of a PNG from its header.
function pngSize(bytes) {
  const signature = [137, 80, 78, 71, 13, 10, 26, 10];
  if (bytes.length < 24 || !signature.every((b, i) => bytes[i] === b)) return null;
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

// Presses the back key where the game would quit: the main menu taking keys.
async function atMenuTakingBack() {
  return until('the main menu taking the back key', (st) => st.scene === 'CG_Main_Screen' && st.backLeavesPage);
}

const wantedOf = (levels) => (levels === 'all' ? [1, 2, 3, 4, 5, 6, 7, 8, 9, 10] : levels.split(',').map(Number));
// Each level's frame time in the page: what each drawn frame of the level's own scene cost
// (update, draw and a pixel read back, so the GPU's work is in; LevelFrames.h), with every
// frame drawn as the desktop draws them ({ median, p95, count }), from the robot's run
// through that level alone.
const levelFrames = {};

// The same figures from the desktop build on this machine, now: the robot
// through the level with --level-frames (the same frames of the same seed,
// measured by the same code), or { error } when it cannot be had.
function desktopLevelFrames(level) {
  if (!existsSync(nativeProgram)) return { error: `no desktop build at ${nativeProgram}` };
  const data = mkdtempSync(join(tmpdir(), 'busyday-web-desktop-'));
  const file = join(data, 'levels.txt');
  try {
    execFileSync(nativeProgram, ['--headless', '--size', '1024x768', '--autoplay', String(level), '--seed',
                                 String(ROBOT_SEED), '--data', data, '--level-frames', file], { stdio: 'ignore' });
    const m = new RegExp(`^level ${level} drawn=(\\d+) median=([\\d.]+) p95=([\\d.]+)$`, 'm').exec(readFileSync(file, 'utf8'));
    return m ? { count: Number(m[1]), median: Number(m[2]), p95: Number(m[3]) } : { error: 'no figures for the level' };
  } catch (error) {
    return { error: String(error.message).slice(0, 200) };
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
}

// The desktop build's robot for the same levels and seed: "level N" -> "T" (virtual seconds as printed); null without it.
function desktopCompletions(levels) {
  if (!existsSync(nativeProgram)) return null;
  const data = mkdtempSync(join(tmpdir(), 'busyday-web-desktop-'));
  try {
    const out = execFileSync(nativeProgram, ['--headless', '--draw', 'on-demand', '--autoplay', levels, '--seed',
                                             String(ROBOT_SEED), '--data', data],
                               { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
    return Object.fromEntries([...out.matchAll(/^level (\d+) complete at ([\d.]+) s$/gm)].map((m) => [m[1], m[2]]));
  } catch (error) {
    return { error: String(error.message).slice(0, 200) };
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
}

// The robot in the page for LEVELS ("3", "all"): it runs while the page keeps
// answering, its touches arrive as the canvas's pointer events, it completes
// every level asked, the page stays at the last one's level-complete state
// and shows a picture there.
// With `browserInput` its touches are made by this test as the browser's own
// mouse input (trusted pointer events), each when the robot asks for it, and
// every frame is drawn (for the level's frame costs).
async function robotRun(levels, browserInput = false) {
  await page.goto(`${url}?autoplay=${levels}&seed=${ROBOT_SEED}${browserInput ? '&input=browser&draw=every-frame' : ''}`);
  let seenRunning = false;
  let made = 0;
  const dog = watchdog(`the robot through ${levels}`, ROBOT_SECONDS * 60);
  let s = null;
  for (;;) {
    const [state, asked] = await page.evaluate(() => [
      window.Module?.calledRun ? JSON.parse(window.Module.ccall('busyday_probe_state', 'string', [], [])) : null,
      window.Module?.stageTakeInput ? window.Module.stageTakeInput() : []]);
    s = state;
    if (s?.robot?.running) seenRunning = true;
    if (s?.robot?.finished) break;
    for (const touch of asked) {
      if (touch.type === 'pointerdown') {
        await page.mouse.move(touch.x, touch.y);
        await page.mouse.down();
      } else if (touch.type === 'pointermove') {
        await page.mouse.move(touch.x, touch.y);
      } else {
        await page.mouse.move(touch.x, touch.y);
        await page.mouse.up();
      }
      ++made;
    }
    dog(s);
    if (!asked.length) await page.waitForTimeout(browserInput ? 2 : 50);
  }
  if (browserInput) console.log(`   ${levels}: ${made} touches made by the browser's own input`);
  // A level's figures from its own run with every frame drawn.
  if (browserInput && wantedOf(levels).length === 1 && s.levelFrameMs?.[levels]) levelFrames[levels] = s.levelFrameMs[levels];
  const robot = s.robot;
  const wanted = wantedOf(levels);
  const last = wanted[wanted.length - 1];
  const completed = robot.completed.map((c) => c.level);
  const lastDone = robot.completed[robot.completed.length - 1];
  const atEnd = last === 10 ? s.scene === 'Color_Selection' : s.levelComplete === true && lastDone?.nextShown;
  await frames(3);
  const pixels = await canvasPixels(BLANK_CHECK_POINTS);
  const pointers = await page.evaluate(() => window.robotPointerEvents);
  const ok = check(robot.ok && completed.join() === wanted.join() && atEnd && showsPicture(pixels) &&
                   robot.suspends && seenRunning && pointers > 0 && s.missingAssets === 0,
                   `the robot plays level${wanted.length > 1 ? 's' : ''} ${levels} in the page to the level-complete state`,
                   JSON.stringify({ robot, scene: s.scene, levelComplete: s.levelComplete, pixels, seenRunning, pointers,
                                    missing: s.missingAssets }).slice(0, 900));
  console.log(`   ${levels}: ${robot.completed.map((c) => `level ${c.level} at ${c.at.toFixed(3)} s`).join(', ')}; ` +
              `${robot.virtualSeconds.toFixed(1)} s of play in ${robot.wallSeconds.toFixed(1)} s`);
  if (measure && levels === 'all') console.log(`web robot-all-wall ${robot.wallSeconds.toFixed(2)} s`);
  const desktop = desktopCompletions(levels);
  if (ok && desktop) {
    const page = Object.fromEntries(robot.completed.map((c) => [String(c.level), c.at.toFixed(3)]));
    check(JSON.stringify(page) === JSON.stringify(desktop),
          `level${wanted.length > 1 ? 's' : ''} ${levels} complete${wanted.length > 1 ? '' : 's'} at the desktop build's virtual times`,
          JSON.stringify({ page, desktop }));
  }
}

// A copy of the page as a server of its own, whose build can be changed under a visitor.
async function newBuildReplacesTheStoredOne() {
  const folder = mkdtempSync(join(tmpdir(), 'busyday-web-site-'));
  cpSync(pageFolder, folder, { recursive: true });
  const copy = await startServer(folder);
  servers.push(copy.server);
  // A new build: the same files under a new version (what a real one changes is its names and the list).
  const rebuild = (from, to, changeWorker = (text) => text) => {
    for (const name of ['index.html', 'sw.js']) {
      const file = join(folder, name);
      const text = readFileSync(file, 'utf8').replaceAll(from, to);
      writeFileSync(file, name === 'sw.js' ? changeWorker(text) : text);
      rmSync(`${file}.gz`, { force: true });
    }
  };
  context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  page = watch(await context.newPage());
  try {
    await page.goto(copy.url);
    await until('the copied page to run', (st) => st.frames > 0);
    const first = (await pageBuild()).version;
    await untilStored('the first build stored', (set) => set.core && set.version === first);
    rebuild(first, 'b0000000001');
    await page.reload();
    await until('the new build to run', (st) => st.frames > 0);
    const stored = await untilStored('the new build stored', (set) => set.core && set.version === 'b0000000001' &&
                                     !set.caches.includes(`busyday-${first}`));
    check(stored.caches.length === 1, 'a new build replaces the stored one on the next visit', JSON.stringify(stored));
    // A build whose set cannot all be fetched (its wasm went missing): the stored set stays as it was.
    const wasm = (await pageBuild()).files['index.wasm'].url;
    rebuild('b0000000001', 'b0000000002', (text) => text.replaceAll(wasm, 'index.000000000000.wasm'));
    await page.reload();
    await until('the broken build to run', (st) => st.frames > 0);
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update().catch(() => {}));
    await until('the broken build\'s worker to give up', () =>
      copy.served.some((a) => a.path === '/index.000000000000.wasm' && a.status === 404) &&
      page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        return registration && !registration.installing && !registration.waiting;
      }));
    const after = await page.evaluate(async () => {
      const names = await caches.keys();
      const cache = await caches.open('busyday-b0000000001');
      return { names, entries: (await cache.keys()).length };
    });
    // (What the page itself fetched for the broken build may wait beside it for a later try.)
    check(after.names.includes('busyday-b0000000001') && !after.names.includes('busyday-b0000000002') &&
          after.entries === (await pageBuild()).core.length,
          'a build that could not all be fetched leaves the stored set whole', JSON.stringify(after));
  } finally {
    await context.close();
    copy.server.kill();
    rmSync(folder, { recursive: true, force: true });
  }
}

// A page on a screen of the design size (the design-size pictures) for the robot, which counts
// the pointer events that reach the canvas from it: the page's own (its pointer ids) or the browser's.
async function robotPage() {
  context = await browser.newContext({ viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1 });
  await context.addInitScript(() => {
    window.robotPointerEvents = 0;
    window.addEventListener('pointerdown', (e) => { if (e.pointerId >= 1000 || e.isTrusted) window.robotPointerEvents++; }, true);
  });
  page = watch(await context.newPage());
}

// Everything the page is checked for; the robot's runs through each level last.
async function playEverything() {
  // Browsers start sound only after a gesture, and a touch is one on its release, not its
  // start. This Chromium lets an AudioContext run without one (and the test's own calls into
  // the page count as gestures to it), so in these pages an AudioContext keeps the rule
  // itself: it stands still until a gesture of the page's visitor (a key press, a mouse
  // button's press, the end of a touch or a click) has come; resume() before that does nothing.
  await context.addInitScript(() => {
    const Browser = window.AudioContext;
    if (!Browser) return;
    let activated = false;
    const gesture = (e) => {
      if (e.isTrusted && (e.type !== 'pointerdown' || e.pointerType === 'mouse')) activated = true;
    };
    for (const type of ['keydown', 'mousedown', 'pointerdown', 'pointerup', 'touchend', 'click'])
      window.addEventListener(type, gesture, true);
    window.AudioContext = class extends Browser {
      constructor(...options) {
        super(...options);
        this.allowed = activated;
        if (!this.allowed) super.suspend();
      }
      get state() { return this.allowed ? super.state : 'suspended'; }
      resume() {
        if (!activated) return new Promise(() => {});
        this.allowed = true;
        return super.resume();
      }
    };
  });
  // The loader's bar as the page draws it: each value it shows, and whether it is still up.
  await context.addInitScript(() => {
    window.loaderSeen = [];
    document.addEventListener('DOMContentLoaded', () => {
      const loader = document.getElementById('loader');
      if (!loader) return;
      const note = () => window.loaderSeen.push({ value: Number(loader.getAttribute('aria-valuenow')),
                                                  shown: loader.style.display !== 'none' });
      note();
      new MutationObserver(note).observe(loader, { attributes: true });
    });
  });
  await page.goto(url);
  let s = await until('the page to load and run', (st) => st.frames > 0, SCENE_FRAMES);
  const build = await pageBuild();
  check(s.standIns === false, 'a visitor\'s page draws none of the host\'s stand-ins');
  await frames(5);
  const seen = await page.evaluate(() => window.loaderSeen);
  const values = seen.map((v) => v.value);
  check(seen.length > 2 && values.every((v, i) => i === 0 || v >= values[i - 1]) && values[0] < 50 &&
        seen[seen.length - 1].shown === false && seen.filter((v) => v.shown).pop()?.value === 100,
        'the loader\'s bar fills from empty to full without going back, then gives way to the game',
        JSON.stringify(seen).slice(0, 400));
  // The total it fills towards is what the server then sent for those files.
  const wanted = ['index.js', 'index.wasm', 'index.data', 'hd.js', 'hd.data'];
  const sentFor = (name) => bytesServed(served.filter((a) => a.path === `/${build.files[name].url}` && a.status === 200));
  check(wanted.every((name) => sentFor(name) === build.files[name].sent),
        'the page knows the bytes of every file before it fetches them',
        JSON.stringify(wanted.map((name) => [name, build.files[name].sent, sentFor(name)])));
  check(build.files['index.data'].sent < build.files['index.data'].size, 'the server sends the assets gzip-compressed');
  canvasBox = await page.locator('#canvas').boundingBox();
  const viewport = page.viewportSize();
  check(canvasBox.x === 0 && canvasBox.y === 0 && canvasBox.width === viewport.width &&
        canvasBox.height === viewport.height, 'the canvas fills the window', JSON.stringify(canvasBox));
  check(s.canvas.width === viewport.width * 2 && s.canvas.height === viewport.height * 2 && s.canvas.ratio === 2,
        'the canvas has device pixels on a density-2 screen', JSON.stringify(s.canvas));
  check(s.settings.FIRST_TIME === true, 'FIRST_TIME is set at the first launch');

  // The loading screen: the first tap on the touch screen starts the sound (browsers grant it on
  // the release); the menu follows once the bar is full.
  await until('the loading screen', scene('lodingscreen'));
  check(await page.evaluate(() => window.Module.stageAudioState()) !== 'running', 'no sound before the first tap');
  await page.touchscreen.tap(...onPage([canvasBox.width / 2, canvasBox.height / 2]));
  let sound = 'none';
  await until('the sound after the first tap', async () =>
    (sound = await page.evaluate(() => window.Module.stageAudioState())) === 'running').catch(() => {});
  check(sound === 'running', 'the first tap starts the sound', sound);
  s = await until('the main menu', scene('CG_Main_Screen'));
  if (measure) {
    console.log(`web first-frame ${s.firstFrameMs.toFixed(0)} ms`);
    console.log(`web main-menu ${s.mainMenuMs.toFixed(0)} ms`);
  }

  // The tab hidden and shown again (setHidden).
  const browserFrames = (n) => page.evaluate((count) => new Promise((done) => {
    let left = count;
    const next = () => (--left <= 0 ? done() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }), n);
  await setHidden(true);
  const hiddenAt = await probe();
  await browserFrames(30);
  const stillHidden = await probe();
  check(hiddenAt.background && stillHidden.frames === hiddenAt.frames,
        'a hidden tab sends the game to the background and runs no frames',
        `${hiddenAt.frames} -> ${stillHidden.frames}`);
  await setHidden(false);
  const shownAgain = await until('frames after the tab is shown again', (st) => st.frames > stillHidden.frames + 5,
                                 STEP_FRAMES);
  check(!shownAgain.background, 'a shown tab brings the game back to the foreground');

  // Back on the main menu of a page opened first in its own tab: there is nothing to go back to,
  // so nothing happens (the game plays on, its page is not left for dead).
  {
    const opener = page;
    const [tab] = await Promise.all([context.waitForEvent('page'), page.evaluate((u) => window.open(u), url)]);
    page = watch(tab);
    await atMenuTakingBack();
    await page.keyboard.press('Escape');
    await frames(90);
    await page.goBack();
    await frames(90);
    s = await probe();
    check(s.scene === 'CG_Main_Screen' && !s.ended && page.url() === url &&
          (await page.evaluate(() => history.length)) >= 1,
          'Escape and the browser\'s back on the main menu with no page before it: the game plays on',
          `${page.url()} ${JSON.stringify({ scene: s.scene, ended: s.ended })}`);
    await page.close();
    page = opener;
  }

  // Escape, then the browser's back navigation, are the back key: from the grid back to the menu.
  await toGrid();
  await page.keyboard.press('Escape');
  await until('Escape on the grid going back to the main menu', scene('CG_Main_Screen'));
  check(true, 'Escape is the back key');
  await toGrid();
  await page.goBack();
  await until('the browser\'s back on the grid going back to the main menu', scene('CG_Main_Screen'));
  check(true, 'the browser\'s back navigation is the back key');
  await toGrid();

  await clickUntil('level 1 on the grid', (st) => node(st, 'level1')?.at,
                   (st) => st.scene !== 'LevelScreen' && !st.transition);
  s = await playLevel1();
  check(s.levelComplete, 'level 1 is complete: the next button shows');
  check(s.missingAssets === 0, 'no asset was missing', `${s.missingAssets} missing`);

  // The canvas as the browser shows it agrees with what the game reads back from WebGL
  // (the read-back that the colouring canvas's pixel hit test uses), and is a picture.
  const designPoints = [[512, 384], [150, 600], [900, 120], [300, 200], [700, 650]];
  const { shown, read } = await readCanvas(designPoints, true);
  const close = (a, b) => Math.abs(a - b) <= 2;
  const agree = shown.every((rgba, i) => close(rgba[0], (read[i] >> 16) & 255) && close(rgba[1], (read[i] >> 8) & 255) &&
                                         close(rgba[2], read[i] & 255));
  check(agree, 'canvas pixels match the game\'s WebGL read-back', JSON.stringify({ shown, read }));
  check(new Set(shown.map((p) => p.slice(0, 3).join())).size >= 3 && shown.every((p) => p[3] === 255),
        'the canvas shows an opaque picture, not a flat fill', JSON.stringify(shown));

  const stored = await page.evaluate(() => window.localStorage.getItem('busyday/settings.txt'));
  check(stored && stored.includes('FIRST_TIME') && stored.includes('FirstTimeRateUs'),
        'the settings file is in the browser\'s storage');

  // A reload starts the game afresh with the settings of the last visit.
  // By now the first visit is whole: the worker keeps every file the device needs.
  await untilStored('the stored set for offline play', (set) => set.core && set.hd);
  const firstVisit = served.splice(0);
  await page.reload();
  s = await until('the reloaded page to run', (st) => st.frames > 0, SCENE_FRAMES);
  const reloadVisit = served.splice(0);
  const [firstBytes, reloadBytes] = [bytesServed(firstVisit), bytesServed(reloadVisit)];
  console.log(`bench web.first-load-bytes ${firstBytes} B`);
  console.log(`bench web.reload-bytes ${reloadBytes} B`);
  console.log(`bench web.first-frame ${s.firstFrameMs.toFixed(0)} ms (reload)`);
  check(reloadBytes <= firstBytes / 10, 'a reload fetches at most a tenth of the first visit',
        `${reloadBytes} of ${firstBytes} bytes: ${JSON.stringify(reloadVisit).slice(0, 400)}`);
  check(reloadVisit.some((a) => a.path === '/' && a.status === 304) &&
        !reloadVisit.some((a) => /\.[0-9a-f]{12}\./.test(a.path)),
        'the page is revalidated (304) and no content-hashed file is asked for again', JSON.stringify(reloadVisit));
  check(s.settings.FIRST_TIME === true && s.settings.FirstTimeRateUs === true,
        'FIRST_TIME and FirstTimeRateUs survive a reload', JSON.stringify(s.settings));
  check(s.scene === 'lodingscreen', 'the reloaded page starts at the loading screen', s.scene);
  const loaded = await downloads();
  check(s.contentScale === 2 && loaded.hd, 'a density-2 canvas loads and draws the sharper pictures',
        `scale ${s.contentScale}, ${JSON.stringify(loaded)}`);

  await colouringByClicks();
  if (measure) await measureScene(7);

  // With no network the page still starts and plays, from the stored set.
  await context.setOffline(true);
  await page.reload();
  s = await until('the main menu with no network', scene('CG_Main_Screen'));
  check(s.contentScale === 2 && s.missingAssets === 0, 'with no network the game starts from the stored set');
  await clickUntil('the play button offline', (st) => node(st, 'play')?.at, scene('LevelScreen'));
  await clickUntil('level 1 offline', (st) => node(st, 'level1')?.at, (st) => st.scene !== 'LevelScreen' && !st.transition);
  s = await until('the guitar scene offline', scene('Guitar_View'));
  check(s.missingAssets === 0, 'with no network a level is played');
  await context.setOffline(false);

  // Back on the main menu of a page reached from another one leaves the page for it.
  await page.goto(`${url}manifest.webmanifest`);
  await page.goto(url);
  await atMenuTakingBack();
  await page.keyboard.press('Escape');
  await page.waitForURL(/manifest\.webmanifest$/);
  check(true, 'Escape on the main menu goes back to the page before the game');

  // Installable: the manifest, its icons (drawn by the asset generator), the tab's icon.
  const get = async (path) => {
    const response = await context.request.get(new URL(path, url).href);
    return { status: response.status(), type: response.headers()['content-type'], cache: response.headers()['cache-control'],
             body: await response.body() };
  };
  const manifestFile = await get('manifest.webmanifest');
  const manifest = JSON.parse(manifestFile.body.toString());
  const icons = await Promise.all(manifest.icons.map(async (icon) => ({ ...icon, file: await get(icon.src) })));
  check(manifestFile.type === 'application/manifest+json' && manifest.name === 'Busy Day' && manifest.display === 'fullscreen' &&
        manifest.orientation === 'landscape' && /^#[0-9a-f]{6}$/i.test(manifest.theme_color) && manifest.start_url,
        'the app manifest names the game, full screen, landscape, with a theme colour', JSON.stringify(manifest));
  check(['192x192', '512x512'].every((size) => icons.some((i) => i.sizes === size && i.file.status === 200 &&
                                                                pngSize(i.file.body)?.join('x') === size)),
        'the manifest\'s icons are PNG pictures of 192 and 512 pixels', JSON.stringify(icons.map((i) => [i.sizes, i.file.status])));
  await page.goto(url);
  const favicon = await page.evaluate(() => document.querySelector('link[rel="icon"]')?.getAttribute('href'));
  check(favicon && (await get(favicon)).status === 200, 'the page names a tab icon that the server has', favicon);
  check(icons.every((i) => /immutable/.test(i.file.cache)) && /no-cache/.test(manifestFile.cache),
        'content-hashed files are sent immutable, the others revalidated');

  // So far only visitors' pages: nothing on the console, no request that failed (no missing tab icon).
  check(consoleLines.length === 0, 'a visitor\'s page writes nothing on the console',
        consoleLines.slice(0, 5).join(' | '));
  check(failedRequests.length === 0, 'every request of the page was answered', failedRequests.slice(0, 5).join(' | '));
  await context.close();

  // Upright: a picture asks to turn the device until it is turned; the fullscreen control is there.
  context = await browser.newContext({ ...TABLET, viewport: { width: 400, height: 700 } });
  page = watch(await context.newPage());
  const debugFrom = consoleLines.length;
  await page.goto(`${url}?debug=1&host=standins=yes`);
  // Upright, the game waits in the background under the picture (no frames yet).
  s = await until('the page upright', (st) => st.background);
  const turnShown = () => page.evaluate(() => {
    const turn = document.getElementById('turn');
    const picture = turn.querySelector('img');
    return getComputedStyle(turn).display !== 'none' && picture.complete && picture.naturalWidth > 0;
  });
  check(await turnShown(), 'upright, the page shows the turn-the-device picture');
  check(s.frames === 0, 'upright, the game waits under the picture', `${s.frames} frames`);
  await page.setViewportSize({ width: 700, height: 400 });
  await frames(5);
  check(!(await turnShown()) && !(await probe()).background && (await page.evaluate(() => getComputedStyle(document.getElementById('fullscreen')).display)) !== 'none',
        'turned to landscape, the picture goes and the fullscreen control is there');
  // Asked for in the address: the host's stand-ins are drawn, and the console tells the host's calls.
  await until('host calls on the console', () => consoleLines.slice(debugFrom).some((l) => /\bhost\b/.test(l)));
  check(s.standIns === true, 'host=standins=yes in the address draws the host\'s stand-ins');
  check(true, 'debug=1 in the address puts the host calls on the console');
  // Choosing a level shows the host's full-screen card; Escape over it closes the card and
  // opens nothing over it (no quit popup, which would pause the game under the card).
  canvasBox = await page.locator('#canvas').boundingBox();
  await toGrid();
  await clickUntil('a level with the host\'s card over it', (st) => node(st, 'level2')?.at, (st) => st.hostShows?.interstitial);
  await page.keyboard.press('Escape');
  s = await until('the card closed by Escape', (st) => !st.hostShows?.interstitial);
  await frames(30);
  s = await probe();
  check(!s.paused, 'Escape over the host\'s full-screen card closes it and opens no quit popup over it',
        JSON.stringify({ paused: s.paused, scene: s.scene }));
  await context.close();

  await newBuildReplacesTheStoredOne();

  // The robot on a screen of the design size (the design-size pictures), one page per level, then all in one.
  await robotPage();
  // A lost WebGL context (lost, then given back): the same scene goes on, drawn again, without a reload.
  await page.goto(url);
  await until('the main menu before the context is lost', scene('CG_Main_Screen'));
  const framesBeforeLoss = (await probe()).frames;
  const lost = await loseContext(false);
  s = lost.state;
  check(lost.sameDocument && s.scene === 'CG_Main_Screen' && !s.transition && s.frames >= framesBeforeLoss + 10 &&
        showsPicture(await canvasPixels(BLANK_CHECK_POINTS)) && s.missingAssets === 0,
        'after a lost WebGL context the same scene goes on and draws its pictures again, without a reload',
        JSON.stringify({ sameDocument: lost.sameDocument, scene: s.scene, frames: [framesBeforeLoss, s.frames],
                         missing: s.missingAssets }));

  for (let level = 1; level <= 10; ++level) {
    await robotRun(String(level), true);
    if (level === 2) {
      const fetched = await downloads();
      const st = await probe();
      check(!fetched.hd && st.contentScale === 1, 'a canvas of the design size neither loads nor draws the sharper pictures',
            `scale ${st.contentScale}, ${JSON.stringify(fetched)}`);
    }
  }
  await robotRun('all');

}

// Each level's frame time in the page beside the desktop build's, measured now on this machine
// over the same frames; and the slowest level's ratio.
async function reportLevelFrames() {
  // What draws the page's WebGL (the browser's back end) and the desktop's GL ES (Mesa through EGL).
  const webglRenderer = await page.evaluate(() => {
    const gl = document.createElement('canvas').getContext('webgl');
    const info = gl?.getExtension('WEBGL_debug_renderer_info');
    return gl ? gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) : 'none';
  });
  const desktopRenderer = () => `EGL, LP_NUM_THREADS=${process.env.LP_NUM_THREADS ?? 'unset'}`;
  const ms = (f) => `median ${f.median.toFixed(2)} ms p95 ${f.p95.toFixed(2)} ms`;
  let slowest = null;
  for (const [level, f] of Object.entries(levelFrames)) {
    const desktop = desktopLevelFrames(level);
    let line = `bench web.level-${level}-frame ${ms(f)} (${f.count} drawn frames: update, draw and a pixel read back)`;
    if (desktop.error) {
      line += `; desktop: none (${desktop.error})`;
    } else {
      line += `; desktop ${ms(desktop)} (${desktop.count} drawn frames); ` +
              `${(f.median / desktop.median).toFixed(2)}x median ${(f.p95 / desktop.p95).toFixed(2)}x p95`;
      if (desktop.count !== f.count) line += ` (NOT the same frames: the page drew ${f.count}, the desktop ${desktop.count})`;
    }
    console.log(line);
    if (!slowest || f.median > slowest.median) slowest = { level, ...f, desktop };
  }
  if (slowest && !slowest.desktop.error) {
    const d = slowest.desktop;
    console.log(`bench web.slowest-level-vs-desktop ${(slowest.median / d.median).toFixed(2)}x median ` +
                `${(slowest.p95 / d.p95).toFixed(2)}x p95 (level ${slowest.level}: page ${ms(slowest)}, desktop ${ms(d)}, ` +
                `${slowest.count}/${d.count} frames; page WebGL ${webglRenderer}, desktop ${desktopRenderer()})`);
  }
}

let status = 0;
try {
  if (framesOnly) {
    // Only the robot through the levels asked, for their frame times.
    await robotPage();
    for (const level of wantedOf(framesOnly)) await robotRun(String(level), true);
  } else {
    await playEverything();
  }
  await reportLevelFrames();
} catch (error) {
  check(false, 'the page played through', error.message);
  status = 1;
} finally {
  check(pageErrors.length === 0, 'the page raised no script error',
        `${pageErrors.length} errors, the first: ${[...new Set(pageErrors)].slice(0, 3).join(' | ')}`);
  await browser.close();
  for (const s of servers) s.kill();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed > 0 || status ? 1 : 0);

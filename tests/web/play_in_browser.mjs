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
// node play_in_browser.mjs PAGE_FOLDER [--measure]
// Needs playwright-core (in build-web/node, or BUSYDAY_WEB_NODE) and Debian's chromium. Every wait is for a
// condition, with a generous watchdog: a slow machine makes it slower, not red.
// With --measure it prints the page's load times and frame times as
// "web NAME VALUE UNIT" lines.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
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
if (!pageFolder) {
  console.error('usage: node play_in_browser.mjs PAGE_FOLDER [--measure]');
  process.exit(2);
}

// Watchdogs, in milliseconds: far above what a loaded 2-core machine needs.
const LOAD_WATCHDOG = 120_000;
const SCENE_WATCHDOG = 60_000;
const STEP_WATCHDOG = 60_000;
const ROBOT_WATCHDOG = 240_000;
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

function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [join(here, '../../main/web/serve.mjs'), pageFolder, '0'],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    server.stdout.on('data', (chunk) => {
      const found = /http:\/\/localhost:(\d+)\//.exec(chunk.toString());
      if (found) resolve({ server, url: found[0] });
    });
    server.on('exit', (code) => reject(new Error(`the page server stopped (exit ${code})`)));
  });
}

const { server, url } = await startServer();
const browser = await chromium.launch({
  executablePath: process.env.BUSYDAY_CHROMIUM || '/usr/bin/chromium',
  headless: false,  // the flag below asks for the new headless mode itself
  // Playwright would let pages play sound without a gesture; a browser does not.
  ignoreDefaultArgs: ['--autoplay-policy=no-user-gesture-required'],
  args: ['--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
         '--autoplay-policy=user-gesture-required'],
});
// A high-density screen: the canvas must have twice the pixels of its CSS size.
let context = await browser.newContext({ viewport: { width: 800, height: 600 }, deviceScaleFactor: 2 });

let page = await context.newPage();
const pageErrors = [];
page.on('pageerror', (error) => pageErrors.push(String(error)));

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
    const g = copy.getContext('2d');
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

// Polls until `test(state)` holds (it may be async); throws with `what` after the watchdog.
async function until(what, test, watchdog = SCENE_WATCHDOG) {
  const end = Date.now() + watchdog;
  let state = null;
  for (;;) {
    state = await probe();
    if (state && await test(state)) return state;
    if (Date.now() > end) {
      throw new Error(`${what}: not within ${watchdog / 1000} s; last state ${JSON.stringify(state)?.slice(0, 600)}`);
    }
    await page.waitForTimeout(50);
  }
}

// Waits until the game has drawn `count` more frames (the browser's pace, not a clock).
async function frames(count = 1) {
  const start = (await probe()).frames;
  await until(`${count} frames`, (s) => s.frames >= start + count, STEP_WATCHDOG);
}

let canvasBox = null;
const onPage = ([x, y]) => [canvasBox.x + x, canvasBox.y + y];

async function click(point) {
  const [x, y] = onPage(point);
  await page.mouse.click(x, y);
}

// Clicks where `where(state)` says until `done(state)` holds: a click that comes
// before the screen takes input is lost, as it would be for a child.
async function clickUntil(what, where, done, watchdog = STEP_WATCHDOG) {
  const end = Date.now() + watchdog;
  for (;;) {
    const state = await probe();
    if (await done(state)) return state;
    const point = await where(state);
    if (point) await click(point);
    await frames(10);
    if (Date.now() > end) throw new Error(`${what}: no reaction to clicks within ${watchdog / 1000} s`);
  }
}

const scene = (name) => (s) => s.scene === name && !s.transition;
const arrowShown = (s) => s.hints && s.hints.arrowShown;
const handShown = (s) => s.hints && s.hints.handShown;
const node = (s, name) => s.nodes && s.nodes[name];

async function playLevel1() {
  let s = await until('the guitar scene', scene('Guitar_View'));
  await until('the arrow over the child', arrowShown, STEP_WATCHDOG);
  await clickUntil('the child playing music', (st) => node(st, 'character')?.at,
                   (st) => st.scene !== 'Guitar_View' || node(st, 'character')?.opacity !== 255);

  await until('the bedtime scene', scene('Sleep_View'));
  await until('the arrow at the lamp', arrowShown, STEP_WATCHDOG);
  await clickUntil('the lamp', (st) => st.hints?.arrowTip, (st) => !arrowShown(st));
  await until('the arrow at the clock', arrowShown, STEP_WATCHDOG);
  await clickUntil('the alarm clock', (st) => st.hints?.arrowTip, (st) => !arrowShown(st));

  await until('the return to the guitar scene', scene('Guitar_View'));
  await until('the arrow over the woken child', arrowShown, STEP_WATCHDOG);
  await clickUntil('the woken child', (st) => node(st, 'character')?.at,
                   (st) => st.scene !== 'Guitar_View' || node(st, 'character')?.actions > 0);

  await until('the tooth-brushing scene', scene('Brush_View'));
  await until('the arrow at the cup', arrowShown, STEP_WATCHDOG);
  await clickUntil('the cup', (st) => st.hints?.arrowTip, (st) => !arrowShown(st));
  await until('the arrow at the tube', arrowShown, STEP_WATCHDOG);
  await clickUntil('the tube', (st) => st.hints?.arrowTip, (st) => !arrowShown(st));

  // The brush: hold it, bring its bristles to the mouth and rub to and fro until it goes away.
  await until('the arrow at the brush', arrowShown, STEP_WATCHDOG);
  const swing = 8 * canvasBox.width / DESIGN_WIDTH;
  const rubEnd = Date.now() + STEP_WATCHDOG;
  while ((s = await probe()), node(s, 'brush').opacity === 255) {
    if (Date.now() > rubEnd) throw new Error('the brush was still in use after the watchdog');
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
    for (let i = 0; Date.now() < rubEnd; ++i) {
      const st = await probe();
      if (!st.dragging || node(st, 'brush').opacity !== 255) break;
      await page.mouse.move(tx + (i % 2 ? swing : -swing), ty);
      await frames(1);
    }
    await page.mouse.up();
  }
  check(true, 'the teeth were brushed by dragging the brush');

  // The glass to the tap, water on, water off, and the full glass to the mouth.
  await until('the hand at the glass', handShown, STEP_WATCHDOG);
  const glassEnd = Date.now() + STEP_WATCHDOG;
  while (!(s = await probe()).glassUnderTap) {
    if (Date.now() > glassEnd) throw new Error('the glass would not go to the tap');
    const [gx, gy] = onPage(node(s, 'glass').at);
    const [px, py] = onPage(node(s, 'tap').at);
    await page.mouse.move(gx, gy);
    await page.mouse.down();
    await frames(2);
    await page.mouse.move(px, py, { steps: 20 });
    await page.mouse.up();
    await frames(10);
  }
  await until('the arrow at the tap', arrowShown, STEP_WATCHDOG);
  await clickUntil('the tap (water on)', (st) => st.hints?.arrowTip, (st) => !arrowShown(st));
  await until('the arrow at the running tap', arrowShown, STEP_WATCHDOG);
  await clickUntil('the tap (water off)', (st) => st.hints?.arrowTip, (st) => !arrowShown(st));
  await until('the hand from the glass to the mouth', handShown, STEP_WATCHDOG);
  await clickUntil('the full glass', (st) => node(st, 'glass')?.at, (st) => node(st, 'glass')?.actions > 0);
  return until('the level-complete state (the next button)', (st) => st.levelComplete, STEP_WATCHDOG);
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
  let s = await until('the main menu', scene('CG_Main_Screen'), LOAD_WATCHDOG);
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
  s = await until(`${MEASURE_FRAMES} frames of ${name}`, (st) => st.frames >= first + MEASURE_FRAMES, LOAD_WATCHDOG);
  const seconds = (Date.now() - started) / 1000;
  console.log(`web scene ${name}`);
  console.log(`web frame-game-mean ${s.frameMs.mean.toFixed(2)} ms`);
  console.log(`web frame-game-max ${s.frameMs.max.toFixed(2)} ms`);
  console.log(`web frame-pace ${((s.frames - first) / seconds).toFixed(1)} fps`);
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
      (c = await probeColouring()).regions[region].colour.join() === colour.join(), STEP_WATCHDOG);
    await frames(3);
    const [shown] = await canvasPixels([c.regions[region].design]);
    const others = colours().every((v, i) => i === region || v === before[i]);
    check(near(shown, colour) && others, `a click inside region ${region + 1} fills it, and only it, on screen`,
          JSON.stringify({ shown, colour, before, after: colours() }));
  };
  await fill(0, 1);
  await fill(1, 3);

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

// What the page fetched: whether the hd/ package came, and index.data's bytes on the wire and unpacked.
async function downloads() {
  return page.evaluate(() => {
    const entries = performance.getEntriesByType('resource');
    const data = entries.find((e) => /\/index\.data$/.test(e.name));
    return { hd: entries.some((e) => /\/hd\.(js|data)$/.test(e.name)),
             dataSent: data ? data.encodedBodySize : 0, dataSize: data ? data.decodedBodySize : 0 };
  });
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
async function robotRun(levels) {
  await page.goto(`${url}?autoplay=${levels}&seed=${ROBOT_SEED}`);
  let seenRunning = false;
  const s = await until(`the robot through ${levels}`, (st) => {
    if (st.robot?.running) seenRunning = true;
    return st.robot?.finished;
  }, ROBOT_WATCHDOG);
  const robot = s.robot;
  const wanted = levels === 'all' ? [1, 2, 3, 4, 5, 6, 7, 8, 9, 10] : levels.split(',').map(Number);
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

let status = 0;
try {
  await page.goto(url);
  let s = await until('the page to load and run', (st) => st.frames > 0, LOAD_WATCHDOG);
  canvasBox = await page.locator('#canvas').boundingBox();
  const viewport = page.viewportSize();
  check(canvasBox.x === 0 && canvasBox.y === 0 && canvasBox.width === viewport.width &&
        canvasBox.height === viewport.height, 'the canvas fills the window', JSON.stringify(canvasBox));
  check(s.canvas.width === viewport.width * 2 && s.canvas.height === viewport.height * 2 && s.canvas.ratio === 2,
        'the canvas has device pixels on a density-2 screen', JSON.stringify(s.canvas));
  check(s.settings.FIRST_TIME === true, 'FIRST_TIME is set at the first launch');

  // The loading screen: the first click starts the sound; the menu follows once the bar is full.
  await until('the loading screen', scene('lodingscreen'));
  await click([canvasBox.width / 2, canvasBox.height / 2]);
  const soundEnd = Date.now() + STEP_WATCHDOG;
  let sound = 'none';
  while ((sound = await page.evaluate(() => window.Module.stageAudioState())) !== 'running' && Date.now() < soundEnd)
    await page.waitForTimeout(50);
  check(sound === 'running', 'the first click starts the sound', sound);
  s = await until('the main menu', scene('CG_Main_Screen'));
  if (measure) {
    console.log(`web first-frame ${s.firstFrameMs.toFixed(0)} ms`);
    console.log(`web main-menu ${s.mainMenuMs.toFixed(0)} ms`);
  }

  // The tab hidden and shown again. Headless Chromium never hides a tab, so the page is
  // told what a browser tells it: document.hidden and a visibilitychange event.
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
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
                                 STEP_WATCHDOG);
  check(!shownAgain.background, 'a shown tab brings the game back to the foreground');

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
  await page.reload();
  s = await until('the reloaded page to run', (st) => st.frames > 0, LOAD_WATCHDOG);
  check(s.settings.FIRST_TIME === true && s.settings.FirstTimeRateUs === true,
        'FIRST_TIME and FirstTimeRateUs survive a reload', JSON.stringify(s.settings));
  check(s.scene === 'lodingscreen', 'the reloaded page starts at the loading screen', s.scene);
  const loaded = await downloads();
  check(s.contentScale === 2 && loaded.hd, 'a density-2 canvas loads and draws the sharper pictures',
        `scale ${s.contentScale}, ${JSON.stringify(loaded)}`);
  check(loaded.dataSent > 0 && loaded.dataSent < loaded.dataSize, 'the server sends the assets gzip-compressed',
        JSON.stringify(loaded));

  await colouringByClicks();
  if (measure) await measureScene(7);

  // The robot on a screen of the design size (the design-size pictures), one page per level, then all in one.
  await context.close();
  context = await browser.newContext({ viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1 });
  // Pointer events that reach the canvas from the robot's own pointer ids.
  await context.addInitScript(() => {
    window.robotPointerEvents = 0;
    window.addEventListener('pointerdown', (e) => { if (e.pointerId >= 1000) window.robotPointerEvents++; }, true);
  });
  page = await context.newPage();
  page.on('pageerror', (error) => pageErrors.push(String(error)));
  for (let level = 2; level <= 10; ++level) {
    await robotRun(String(level));
    if (level === 2) {
      const fetched = await downloads();
      const st = await probe();
      check(!fetched.hd && st.contentScale === 1, 'a canvas of the design size neither loads nor draws the sharper pictures',
            `scale ${st.contentScale}, ${JSON.stringify(fetched)}`);
    }
  }
  await robotRun('all');
} catch (error) {
  check(false, 'the page played through', error.message);
  status = 1;
} finally {
  check(pageErrors.length === 0, 'the page raised no script error',
        `${pageErrors.length} errors, the first: ${[...new Set(pageErrors)].slice(0, 3).join(' | ')}`);
  await browser.close();
  server.kill();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed > 0 || status ? 1 : 0);

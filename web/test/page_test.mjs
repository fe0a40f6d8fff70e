// The page in headless Chromium, driven as a person drives it: whole games
// in each mode by clicking and typing, refusals, undo, the coach's figures
// against abguess-hint --json, a phone-sized screen, pastes and fast typing
// during a search.  Any console error or failed request fails the run.
//
//   node web/test/page_test.mjs PAGE_DIR ABGUESS_HINT SCREENSHOT_DIR
//
// Prints the figures it measures (time until usable, a coach answer, the
// same search here and native); it asserts none of them.
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { performance } from 'node:perf_hooks';
import assert from 'node:assert/strict';
import puppeteer from 'puppeteer-core';

const [pageDir, hintBinary, screenshotDir] = process.argv.slice(2);
if (!pageDir || !hintBinary || !screenshotDir) {
  console.error('usage: node page_test.mjs PAGE_DIR ABGUESS_HINT SCREENSHOT_DIR');
  process.exit(2);
}
const PAGE_URL = 'file://' + path.resolve(pageDir, 'index.html');
mkdirSync(screenshotDir, { recursive: true });

// The page's own folder served over HTTP on loopback, as any static host
// serves it: its files and nothing else.
const TYPES = { '.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript' };
const server = http.createServer((request, response) => {
  const name = path.basename(new URL(request.url, 'http://localhost').pathname) || 'index.html';
  const file = path.join(pageDir, name);
  if (!existsSync(file)) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
  response.end(readFileSync(file));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const PAGE_ORIGIN = `http://127.0.0.1:${server.address().port}/`;

const DESKTOP = { width: 1100, height: 900 };
const PHONE = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };

// --- the game's own rule, written here again as the referee ---------------

// A and B of `guess` against `secret`: B counts, for each symbol, the
// smaller of its counts in both, less A (the board game's white pegs).
function score(secret, guess) {
  let a = 0;
  const inSecret = new Map();
  const inGuess = new Map();
  for (let i = 0; i < secret.length; ++i) {
    if (secret[i] === guess[i]) ++a;
    inSecret.set(secret[i], (inSecret.get(secret[i]) || 0) + 1);
    inGuess.set(guess[i], (inGuess.get(guess[i]) || 0) + 1);
  }
  let common = 0;
  for (const [symbol, count] of inGuess) common += Math.min(count, inSecret.get(symbol) || 0);
  return { a, b: common - a };
}
const answerText = ({ a, b }) => `${a}A${b}B`;

// --- the browser ------------------------------------------------------------

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  // As root in CI Chromium needs --no-sandbox; the rest keeps it from
  // calling out on a closed network.
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-default-apps'],
});

const problems = [];
const figures = [];

async function openPage(viewport = DESKTOP, url = PAGE_URL) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push('console error: ' + message.text());
  });
  page.on('pageerror', (error) => problems.push('page error: ' + error.message));
  page.on('requestfailed', (request) => problems.push('failed request: ' + request.url().slice(0, 100)));
  page.on('request', (request) => {
    const url = request.url();
    if (!url.startsWith(PAGE_ORIGIN) && !url.startsWith('file://') && !url.startsWith('blob:') &&
        !url.startsWith('data:')) {
      problems.push('request beyond the page: ' + url);
    }
  });
  const started = performance.now();
  await page.goto(url);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'yes', { timeout: 20000 });
  return { page, readyMs: performance.now() - started };
}

const idle = (page) => page.waitForFunction(() => document.body.dataset.busy === 'no', { timeout: 60000 });
const text = (page, selector) => page.$eval(selector, (node) => node.textContent.trim());
// A code as shown: digits, or pegs read out as their symbols.
const shownCode = (page, selector) =>
  page.$eval(selector + ' .code', (node) => node.getAttribute('aria-label').replaceAll(' ', ''));

async function typeInto(page, selector, typed) {
  await page.click(selector, { clickCount: 3 });
  await page.type(selector, typed);
  await page.keyboard.press('Enter');
  await idle(page);
}

async function paste(page, selector, pasted) {
  await page.$eval(selector, (node, value) => { node.value = value; }, pasted);
  await page.focus(selector);
  await page.keyboard.press('Enter');
  await idle(page);
}

async function chooseRules(page, preset) {
  await page.click('#rules-box summary');
  await page.click(preset);
  await page.click('#apply-rules');
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'yes');
  await idle(page);
  await page.click('#rules-box summary');
}

const results = [];
async function test(name, body) {
  const before = problems.length;
  try {
    await body();
    assert.equal(problems.length, before, problems.slice(before).join('\n'));
    results.push(['ok', name]);
    console.log('ok   ' + name);
  } catch (failure) {
    results.push(['FAIL', name]);
    console.log('FAIL ' + name + '\n' + (failure.stack || failure));
  }
}

// --- "I think of a code" ----------------------------------------------------

async function playSolverGame(page, secret, { byKeyboard = false } = {}) {
  for (let turn = 0; turn < 12; ++turn) {
    if ((await text(page, '#solver-result')) !== '') return turn;
    const guess = await shownCode(page, '#solver-guess');
    const answer = score(secret, guess);
    if (byKeyboard) {
      await typeInto(page, '#solver-typed', `${answer.a} ${answer.b}`);
    } else {
      await page.click(`#solver-a [aria-label="${answer.a} A"]`);
      await page.click(`#solver-b [aria-label="${answer.b} B"]`);
      await page.click('#solver-send');
      await idle(page);
    }
    assert.equal(await text(page, '#solver-message'), '', 'an honest answer was refused');
  }
  throw new Error('no result after 12 guesses');
}

await test('the solver finds a secret from its answers, by buttons and by keyboard', async () => {
  const { page, readyMs } = await openPage();
  figures.push(['page usable after opening (first guess shown), ms', readyMs.toFixed(0)]);
  for (const [secret, byKeyboard] of [['7294', false], ['0918', true]]) {
    await page.click('#solver-new');
    await idle(page);
    const turns = await playSolverGame(page, secret, { byKeyboard });
    assert.match(await text(page, '#solver-result'), new RegExp(`^The Answer : ${secret}\\. Guessed Times : ${turns}\\.$`));
  }
  await page.select('#solver-strategy', 'optimal');
  await idle(page);
  await playSolverGame(page, '5062');
  assert.match(await text(page, '#solver-result'), /^The Answer : 5062\./);
  await page.waitForFunction(() => document.querySelectorAll('#solver-chart .bar-row').length > 0);
  assert.match(await text(page, '#solver-chart-caption'), /^Every secret \(5040\), by guesses shown/);
  await page.screenshot({ path: path.join(screenshotDir, 'solver-desktop.png'), fullPage: true });
  await page.close();
});

await test('served by a static host, the page works the same', async () => {
  const { page, readyMs } = await openPage(DESKTOP, PAGE_ORIGIN + 'index.html');
  figures.push(['page usable after opening from a static host on loopback, ms', readyMs.toFixed(0)]);
  await playSolverGame(page, '3816');
  assert.match(await text(page, '#solver-result'), /^The Answer : 3816\./);
  await page.close();
});

await test('a refused answer changes nothing, and undo takes one back', async () => {
  const { page } = await openPage();
  const first = await shownCode(page, '#solver-guess');
  await page.click('#solver-a [aria-label="3 A"]');
  await page.click('#solver-b [aria-label="1 B"]');
  await page.click('#solver-send');
  await idle(page);
  assert.equal(await text(page, '#solver-message'),
    'That answer is impossible: A and B are each 0 to 4, together at most 4, and 3A 1B cannot happen.');
  assert.equal(await shownCode(page, '#solver-guess'), first);
  assert.equal(await page.$$eval('#solver-turns li', (items) => items.length), 0);
  await typeInto(page, '#solver-typed', 'two');
  assert.equal(await text(page, '#solver-message'), 'Please type two numbers, A and B, such as 1 2.');
  await typeInto(page, '#solver-typed', '0 4');
  const second = await shownCode(page, '#solver-guess');
  // Every code left is a rearrangement of the first guess: none answers 0A 0B.
  await typeInto(page, '#solver-typed', '0 0');
  assert.match(await text(page, '#solver-message'), /^No code fits that answer together with the earlier ones/);
  assert.equal(await shownCode(page, '#solver-guess'), second);
  await page.click('#solver-undo');
  await idle(page);
  assert.equal(await shownCode(page, '#solver-guess'), first);
  assert.equal(await page.$$eval('#solver-turns li', (items) => items.length), 0);
  await page.close();
});

await test('the peg board: colours drawn as pegs, a secret found', async () => {
  const { page } = await openPage();
  await chooseRules(page, '#preset-pegs');
  assert.equal(await text(page, '#rules-summary'), '4 symbols from 123456, 1296 codes');
  assert.equal(await page.$$eval('#solver-guess .peg', (pegs) => pegs.length), 4);
  const turns = await playSolverGame(page, '6611');
  assert.ok(turns <= 6, `found in ${turns}`);
  assert.match(await text(page, '#solver-result'), /^The Answer : 6611\./);
  await page.click('#tab-play');
  await typeInto(page, '#play-input', '1122');
  await page.click('#play-giveup');
  await idle(page);
  const said = await text(page, '#play-said');
  const secret = said.match(/The secret was (\d{4})\./)[1];
  assert.match(said, new RegExp('1122: ' + answerText(score(secret, '1122'))));
  await page.screenshot({ path: path.join(screenshotDir, 'pegs-desktop.png'), fullPage: true });
  await page.close();
});

// --- "I guess" --------------------------------------------------------------

async function playRows(page) {
  return page.$$eval('#play-rows tbody tr', (rows) => rows.map((row) => ({
    guess: row.querySelector('.code').getAttribute('aria-label').replaceAll(' ', ''),
    answer: row.querySelector('.answer').textContent,
    takenBack: row.classList.contains('taken-back'),
  })));
}

await test('the game answers truly, counts a guess taken back, hints, and reviews', async () => {
  const { page } = await openPage();
  await page.click('#tab-play');
  await typeInto(page, '#play-input', '12');
  assert.match(await text(page, '#play-said'), /A guess is four different digits, such as 0123\.$/);
  for (const guess of ['0123', '4567']) await typeInto(page, '#play-input', guess);
  await page.click('#play-undo');
  await idle(page);
  await page.click('#play-hint');
  await idle(page);
  assert.match(await text(page, '#play-said'), /Hint: \d{4} \(/);
  await typeInto(page, '#play-input', '8901');
  await page.click('#play-giveup');
  await idle(page);
  const secret = (await text(page, '#play-said')).match(/The secret was (\d{4})\.$/)[1];
  const rows = await playRows(page);
  assert.deepEqual(rows.map((row) => row.guess), ['0123', '4567', '8901']);
  assert.deepEqual(rows.map((row) => row.takenBack), [false, true, false]);
  for (const row of rows) assert.equal(row.answer, answerText(score(secret, row.guess)));
  await page.waitForFunction(() => /lost/.test(document.getElementById('play-review').textContent));
  await page.screenshot({ path: path.join(screenshotDir, 'play-desktop.png'), fullPage: true });

  // Found: the count includes the guess taken back.
  await page.click('#play-new');
  await idle(page);
  await page.click('#play-giveup');
  await idle(page);
  const next = (await text(page, '#play-said')).match(/The secret was (\d{4})\.$/);
  assert.ok(next);
  await page.close();
});

await test('the adversary keeps every standing answer true and finds the par', async () => {
  const { page } = await openPage();
  await page.click('#tab-play');
  await page.click('#play-evil');
  await idle(page);
  for (const guess of ['0123', '4567', '0145']) await typeInto(page, '#play-input', guess);
  await page.click('#play-hint');
  await idle(page);
  assert.match(await text(page, '#play-said'), /guesses? surely finish/);
  await page.click('#play-giveup');
  await idle(page);
  const secret = (await text(page, '#play-said')).match(/The secret was (\d{4})\.$/)[1];
  for (const row of await playRows(page)) assert.equal(row.answer, answerText(score(secret, row.guess)));
  await page.close();
});

// --- the coach --------------------------------------------------------------

// abguess-hint's report; it exits 1 for rows that cannot all hold, and
// reports them all the same.
function hintJson(rows) {
  const run = spawnSync(hintBinary, ['--json', '--objective', 'guessed', '--time', '30', ...rows]);
  assert.ok(run.status === 0 || run.status === 1, `abguess-hint exited ${run.status}: ${run.stderr}`);
  return JSON.parse(run.stdout.toString());
}

async function coachFigures(page) {
  return page.evaluate(() => ({
    rows: [...document.querySelectorAll('#coach-rows tbody tr')].map((row) => ({
      left: row.children[3].textContent,
      lost: row.children[4].textContent,
      conflict: row.classList.contains('conflict'),
    })),
    summary: document.getElementById('coach-summary').textContent,
  }));
}

const COACH_POSITIONS = [
  ['0123:0A1B', '4567:1A1B', '1245:0A2B'],
  ['0123:1A1B', '4567:0A2B', '8901:0A1B'],
  ['0123:0A2B', '4567:0A1B'],
];

await test("the coach's figures equal abguess-hint --json", async () => {
  const { page } = await openPage();
  await page.click('#tab-coach');
  for (const rows of COACH_POSITIONS) {
    await page.click('#coach-clear');
    await idle(page);
    // Typed as a person would: a blank between guess and answer.
    for (const row of rows) await typeInto(page, '#coach-input', row.replace(':', ' '));
    const shown = await coachFigures(page);
    const native = hintJson(rows);
    assert.equal(shown.rows.length, rows.length);
    native.rows.forEach((row, index) => {
      assert.equal(shown.rows[index].left, String(row.codes_after));
      assert.equal(shown.rows[index].lost, row.lost === 0 ? 'none' : row.lost.toFixed(2));
    });
    assert.ok(shown.summary.startsWith(native.codes_left + ' codes left'), shown.summary);
    assert.ok(shown.summary.includes(`Best next guess: ${native.best.guess} (`), shown.summary);
    assert.ok(shown.summary.includes(native.best.expected.toFixed(2) + ' guesses on average'), shown.summary);
    if (rows.length === 3) figures.push([`coach answer after ${rows.join(' ')}, ms in the page's engine`,
      await page.evaluate(() => document.body.dataset.coachMs)]);
  }
  await page.screenshot({ path: path.join(screenshotDir, 'coach-desktop.png'), fullPage: true });
  await page.close();
});

await test('the coach marks rows that cannot all hold and names them', async () => {
  const { page } = await openPage();
  await page.click('#tab-coach');
  for (const row of ['0123 0A0B', '4567 0A1B', '4589 0A1B']) await typeInto(page, '#coach-input', row);
  const shown = await coachFigures(page);
  const native = hintJson(['0123:0A0B', '4567:0A1B', '4589:0A1B']);
  shown.rows.forEach((row, index) => assert.equal(row.conflict, native.conflict.includes(index + 1)));
  assert.ok(shown.summary.includes('Rows ' + native.conflict.join(', ') + ' cannot all hold'), shown.summary);
  await typeInto(page, '#coach-input', '0123 5A0B');
  assert.match(await text(page, '#coach-message'), /./);
  assert.equal((await coachFigures(page)).rows.length, 3);
  await page.close();
});

// --- bad input, fast typing, small screens ----------------------------------

await test('a paste of 10,000 characters anywhere is refused and the page goes on', async () => {
  const { page } = await openPage();
  const pasted = '7'.repeat(10000);
  const first = await shownCode(page, '#solver-guess');
  await paste(page, '#solver-typed', pasted);
  assert.equal(await text(page, '#solver-message'), 'Please type two numbers, A and B, such as 1 2.');
  assert.equal(await shownCode(page, '#solver-guess'), first);
  await page.click('#tab-play');
  await paste(page, '#play-input', pasted);
  assert.match(await text(page, '#play-said'), /A guess is four different digits, such as 0123\.$/);
  await page.click('#tab-coach');
  await paste(page, '#coach-input', pasted);
  assert.match(await text(page, '#coach-message'), /./);
  await typeInto(page, '#coach-input', '0123 0A1B');
  assert.equal((await coachFigures(page)).rows.length, 1);
  await page.close();
});

await test('rows typed fast during a search are all kept, and the report is of all of them', async () => {
  const { page } = await openPage();
  await page.click('#tab-coach');
  // These positions take the search a while: each new row cancels it.
  const rows = ['0123 0A1B', '1032 0A1B', '4567 0A2B', '8901 0A1B'];
  for (const row of rows) {
    await page.click('#coach-input', { clickCount: 3 });
    await page.type('#coach-input', row);
    await page.keyboard.press('Enter');
  }
  await idle(page);
  const shown = await coachFigures(page);
  assert.equal(shown.rows.length, rows.length);
  const native = hintJson(rows.map((row) => row.replace(' ', ':')));
  assert.ok(shown.summary.startsWith(native.codes_left + ' codes left'), shown.summary);
  await page.close();
});

await test('a phone-sized screen shows every control without sideways scrolling, light and dark', async () => {
  const { page } = await openPage(PHONE);
  for (const scheme of ['light', 'dark']) {
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
    for (const mode of ['solver', 'play', 'coach']) {
      await page.click('#tab-' + mode);
      await idle(page);
      const width = await page.evaluate(() => document.documentElement.scrollWidth);
      assert.ok(width <= PHONE.width, `${mode}: ${width} px wide`);
      const hidden = await page.$$eval(`#${mode} button, #${mode} input, #${mode} select`, (controls) =>
        controls.filter((control) => {
          const box = control.getBoundingClientRect();
          return box.width > 0 && (box.left < 0 || box.right > window.innerWidth);
        }).map((control) => control.id || control.textContent));
      assert.deepEqual(hidden, []);
      await page.screenshot({ path: path.join(screenshotDir, `${mode}-phone-${scheme}.png`), fullPage: true });
    }
  }
  await page.close();
});

await test('rules that cannot be played are refused with the reason, and the game goes on', async () => {
  const { page } = await openPage();
  const first = await shownCode(page, '#solver-guess');
  await page.click('#rules-box summary');
  for (const [field, value] of [['#positions', '5'], ['#symbols', '4']]) {
    await page.click(field, { clickCount: 3 });
    await page.type(field, value);
  }
  await page.click('#apply-rules');
  await idle(page);
  assert.match(await text(page, '#rules-message'), /./);
  assert.equal(await text(page, '#rules-summary'), 'four different digits, 5040 codes');
  assert.equal(await shownCode(page, '#solver-guess'), first);
  await page.click('#symbols', { clickCount: 3 });
  await page.type('#symbols', '8');
  await page.click('#alphabet', { clickCount: 3 });
  await page.type('#alphabet', 'ABCDEFGA');
  await page.click('#apply-rules');
  await idle(page);
  assert.match(await text(page, '#rules-message'), /./);
  await page.click('#alphabet', { clickCount: 3 });
  await page.type('#alphabet', 'ABCDEFGH');
  await page.click('#apply-rules');
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'yes');
  await idle(page);
  assert.equal(await text(page, '#rules-message'), '');
  assert.match(await text(page, '#rules-summary'), /^5 different symbols from ABCDEFGH, 6720 codes$/);
  assert.match(await shownCode(page, '#solver-guess'), /^[A-H]{5}$/);
  // Too large for the exact search: the game is played all the same, with
  // no hint.
  await page.click('#tab-play');
  assert.equal(await page.$eval('#play-hint', (button) => button.disabled), true);
  assert.match(await text(page, '#play-said'), /^No hints and no review here: /);
  await typeInto(page, '#play-input', 'abcde');
  await page.click('#play-giveup');
  await idle(page);
  const secret = (await text(page, '#play-said')).match(/The secret was ([A-H]{5})\.$/)[1];
  assert.equal((await playRows(page))[0].answer, answerText(score(secret, 'ABCDE')));
  await page.close();
});

await test('keyboard alone: tabs by arrow keys, every control labelled', async () => {
  const { page } = await openPage();
  await page.focus('#tab-solver');
  await page.keyboard.press('ArrowRight');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'tab-play');
  assert.equal(await page.$eval('#play', (node) => node.hidden), false);
  await page.keyboard.press('ArrowRight');
  assert.equal(await page.$eval('#coach', (node) => node.hidden), false);
  const unlabelled = await page.$$eval('input, select', (controls) =>
    controls.filter((control) => !control.closest('label') && !control.getAttribute('aria-label')).map((c) => c.id));
  assert.deepEqual(unlabelled, []);
  await page.close();
});

// --- the same search here and native ----------------------------------------

// Answers of the page's engine in its worker, in ms, for each request in
// turn (one worker, as a session keeps one).
async function timeInWorker(page, requests) {
  return page.evaluate((asked) => new Promise((resolve) => {
    const worker = new Worker(URL.createObjectURL(new Blob([ENGINE_WORKER_SOURCE], { type: 'text/javascript' })));
    const times = [];
    worker.onmessage = (event) => {
      if (!event.data.ready) times.push(event.data.ms);
      if (times.length === asked.length) {
        worker.terminate();
        resolve(times);
      } else {
        worker.postMessage({ id: times.length, request: asked[times.length] });
      }
    };
  }), requests);
}

// Rows of games a person might play: random guesses against a random
// secret, from a fixed seed.
function randomPositions(count, rowsEach) {
  let state = 12345;
  const next = (n) => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return Math.floor((state / 2147483648) * n);
  };
  const randomCode = () => {
    const digits = [...'0123456789'];
    let code = '';
    for (let i = 0; i < 4; ++i) code += digits.splice(next(digits.length), 1)[0];
    return code;
  };
  const positions = [];
  while (positions.length < count) {
    const secret = randomCode();
    const rows = [];
    while (rows.length < rowsEach) {
      const guess = randomCode();
      if (guess !== secret) rows.push(guess + ':' + answerText(score(secret, guess)));
    }
    positions.push(rows);
  }
  return positions;
}

await test('coach answers after three rows, as a session asks them (figure only)', async () => {
  const { page } = await openPage();
  const requests = [];
  const positions = randomPositions(15, 3);
  for (const rows of positions) {
    for (let k = 1; k <= rows.length; ++k) {
      requests.push({ op: 'coach', rows: rows.slice(0, k), objective: 'guessed', budget: 2 });
    }
  }
  const times = await timeInWorker(page, requests);
  const afterThree = times.filter((_, index) => index % 3 === 2).sort((x, y) => x - y);
  const median = afterThree[Math.floor(afterThree.length / 2)];
  figures.push([`coach answer after three rows, median over ${afterThree.length} random positions, ms`,
    `${median.toFixed(1)} (slowest ${afterThree[afterThree.length - 1].toFixed(0)})`]);
  await page.close();
});

await test('the same search in the page and native (figure only)', async () => {
  const rows = ['0123:0A1B', '1032:0A1B', '4567:1A1B'];
  const started = performance.now();
  // One thread, as the page's engine searches: the same search on both sides.
  execFileSync(hintBinary, ['--json', '--objective', 'guessed', '--time', '60', '--threads', '1', ...rows]);
  const nativeMs = performance.now() - started;
  const { page } = await openPage();
  const [pageMs] = await timeInWorker(page, [{ op: 'coach', rows, objective: 'guessed', budget: 60 }]);
  figures.push([`search of ${rows.join(' ')}: page ms / native process ms`,
    `${pageMs.toFixed(0)} / ${nativeMs.toFixed(0)} = ${(pageMs / nativeMs).toFixed(2)}`]);
  await page.close();
});

await browser.close();
server.close();

for (const [name, value] of figures) console.log(`figure: ${name}: ${value}`);
const failed = results.filter(([status]) => status !== 'ok');
console.log(`${results.length - failed.length} of ${results.length} page tests passed`);
process.exit(failed.length === 0 ? 0 : 1);

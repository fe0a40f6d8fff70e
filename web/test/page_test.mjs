// The page in headless Chromium, driven as a person drives it: whole games
// in each mode by clicking and typing, refusals, undo, double taps,
// settings changed mid-game, the coach's figures against abguess-hint
// --json, pastes and fast typing during a search, the layout at a phone's
// and a desktop's size in light and dark, and the engine's memory across
// rule sets.  Any console error or failed request fails the run.
//
//   node web/test/page_test.mjs PAGE_DIR ABGUESS_HINT SCREENSHOT_DIR
//
// Prints the figures it measures (time until usable, a coach answer, the
// same search here and native, the engine's memory, the page's size); it
// asserts none of them but the memory's bound.
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, statSync } from 'node:fs';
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

const DESKTOP = { width: 1280, height: 800 };
const PHONE = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
const PLAY_BINARY = path.join(path.dirname(hintBinary), 'abguess-play');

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

// Opens the rules, changes the fields given (a preset's button, or values
// typed), applies them if asked, and closes the rules again.
async function setRules(page, { preset = null, fields = {}, apply = true } = {}) {
  await page.click('#rules-box summary');
  if (preset) await page.click(preset);
  for (const [field, value] of Object.entries(fields)) {
    if (typeof value === 'boolean') {
      const checked = await page.$eval(field, (node) => node.checked);
      if (checked !== value) await page.click(field);
    } else {
      await page.click(field, { clickCount: 3 });
      await page.keyboard.press('Backspace');
      if (value !== '') await page.type(field, value);
    }
  }
  if (apply) await page.click('#apply-rules');
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'yes');
  await idle(page);
  await page.click('#rules-box summary');
}

const results = [];
// PAGE_TESTS=words runs only the tests whose names hold those words.
const only = process.env.PAGE_TESTS || '';
async function test(name, body) {
  if (!name.includes(only)) return;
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

const pressed = (page, which) => page.$$eval(`#solver-${which} [aria-pressed="true"]`, (nodes) => nodes.map((n) => n.textContent));
const turnsShown = (page) => page.$$eval('#solver-turns li', (items) => items.length);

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

await test('the answer field and the A and B buttons are one answer, cleared by a new game', async () => {
  const { page } = await openPage();
  await page.click('#solver-a [aria-label="2 A"]');
  assert.equal(await page.$eval('#solver-typed', (node) => node.value), '2A');
  await page.click('#solver-b [aria-label="1 B"]');
  assert.equal(await page.$eval('#solver-typed', (node) => node.value), '2A 1B');
  // Typing moves the buttons too.
  await page.click('#solver-typed', { clickCount: 3 });
  await page.type('#solver-typed', '0 3');
  assert.deepEqual([await pressed(page, 'a'), await pressed(page, 'b')], [['0'], ['3']]);
  await page.click('#solver-b [aria-label="4 B"]');
  assert.equal(await page.$eval('#solver-typed', (node) => node.value), '0A 4B');
  await page.click('#solver-new');
  await idle(page);
  assert.equal(await page.$eval('#solver-typed', (node) => node.value), '');
  assert.deepEqual([await pressed(page, 'a'), await pressed(page, 'b')], [[], []]);
  await page.close();
});

await test('a refused answer changes nothing and stays to be put right; undo takes one back', async () => {
  const { page } = await openPage();
  const first = await shownCode(page, '#solver-guess');
  await page.click('#solver-a [aria-label="3 A"]');
  await page.click('#solver-b [aria-label="1 B"]');
  await page.click('#solver-send');
  await idle(page);
  assert.equal(await text(page, '#solver-message'),
    'The answer 3A1B is impossible: A and B are each 0 to 4, together at most 4, and 3A 1B cannot happen.');
  assert.equal(await page.$eval('#solver-typed', (node) => node.value), '3A 1B');
  assert.deepEqual([await pressed(page, 'a'), await pressed(page, 'b')], [['3'], ['1']]);
  assert.equal(await shownCode(page, '#solver-guess'), first);
  assert.equal(await turnsShown(page), 0);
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
  assert.equal(await turnsShown(page), 0);
  await page.close();
});

await test('a double tap on Answer records one answer, under 6 of 10 with repeats too', async () => {
  const { page } = await openPage(PHONE);
  for (const fields of [{}, { '#positions': '6', '#repeats': true }]) {
    if (Object.keys(fields).length > 0) await setRules(page, { fields });
    const first = await shownCode(page, '#solver-guess');
    await page.click('#solver-a [aria-label="0 A"]');
    await page.click('#solver-b [aria-label="1 B"]');
    // Two taps in a row, the second before the first is answered.
    await page.$eval('#solver-send', (button) => { button.click(); button.click(); });
    await idle(page);
    assert.equal(await turnsShown(page), 1, 'one tap, one answer');
    const turn = await page.$eval('#solver-turns li', (item) => item.textContent);
    assert.ok(turn.startsWith(first), turn);
    assert.equal(await text(page, '#solver-message'), '');
  }
  await page.close();
});

await test('a strategy changed mid-game applies to the next game; before any answer, at once', async () => {
  const { page } = await openPage();
  await typeInto(page, '#solver-typed', '0 1');
  const shown = await shownCode(page, '#solver-guess');
  await page.select('#solver-strategy', 'optimal');
  await idle(page);
  assert.equal(await turnsShown(page), 1, 'the answer given stays');
  assert.equal(await shownCode(page, '#solver-guess'), shown);
  assert.match(await text(page, '#solver-settings-note'), /applies from the next game/);
  await page.click('#solver-new');
  await idle(page);
  assert.equal(await text(page, '#solver-settings-note'), '');
  assert.equal(await turnsShown(page), 0);
  // No answer yet: the new setting starts its game at once.
  await page.select('#solver-objective', 'guessed');
  await idle(page);
  await page.waitForFunction(() => /until it is answered exactly/.test(document.getElementById('solver-chart-caption').textContent));
  assert.equal(await text(page, '#solver-settings-note'), '');
  // The chart counts what the objective counts: 26274 for the published count.
  assert.match(await text(page, '#solver-chart-caption'), /\(26274 in all\)$/);
  const bars = await page.$$eval('#solver-chart .bar-row', (rows) => rows.map((row) => ({
    role: row.getAttribute('role'), label: row.getAttribute('aria-label'),
    secrets: Number(row.querySelector('.bar-value').textContent),
  })));
  assert.equal(bars.reduce((sum, bar) => sum + bar.secrets, 0), 5040);
  for (const bar of bars) {
    assert.equal(bar.role, 'img');
    assert.match(bar.label, /^\d+ secrets? found in \d+ guess(es)?$/);
  }
  await page.close();
});

await test('once the code is found only Undo and New game are left', async () => {
  const { page } = await openPage();
  await playSolverGame(page, '2468');
  const enabled = await page.$$eval('#solver-form button, #solver-form input',
    (controls) => controls.filter((c) => !c.disabled).map((c) => c.id || c.textContent));
  assert.deepEqual(enabled, ['solver-undo']);
  await page.close();
});

await test('the peg board preset applies at once: colours drawn as pegs, a secret found', async () => {
  const { page } = await openPage();
  await setRules(page, { preset: '#preset-pegs', apply: false });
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

const playDisabled = (page) => page.$$eval('#play-input, #play-guess, #play-hint, #play-left, #play-undo, #play-giveup',
  (controls) => controls.map((c) => c.disabled));

await test('the game answers truly, counts a guess taken back, hints, and reviews', async () => {
  const { page } = await openPage();
  await page.click('#tab-play');
  await typeInto(page, '#play-input', '12');
  assert.match(await text(page, '#play-said'), /A guess is four different digits, such as 0123\.$/);
  // A refused guess stays in its field to be put right.
  assert.equal(await page.$eval('#play-input', (node) => node.value), '12');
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
  // Over: only New game is left.
  assert.deepEqual(await playDisabled(page), [true, true, true, true, true, true]);
  await page.waitForFunction(() => /lost/.test(document.getElementById('play-review').textContent));
  await page.screenshot({ path: path.join(screenshotDir, 'play-desktop.png'), fullPage: true });
  await page.click('#play-new');
  await idle(page);
  assert.deepEqual(await playDisabled(page), [false, false, false, false, false, false]);
  await page.close();
});

await test('within a limit on guesses the game ends when they run out, and no guess is taken back', async () => {
  const { page } = await openPage();
  await page.click('#tab-play');
  await page.select('#play-objective', 'guessed');
  await page.select('#play-limit', '2');
  await idle(page);
  assert.match(await text(page, '#play-greeting'), /You have 2 guesses\.$/);
  await typeInto(page, '#play-input', '0123');
  await page.click('#play-undo');
  await idle(page);
  assert.match(await text(page, '#play-said'), /none can be taken back\.$/);
  await page.click('#play-hint');
  await idle(page);
  assert.match(await text(page, '#play-said'), /no strategy finds every code left within the limit of 2 guesses/);
  await typeInto(page, '#play-input', '4567');
  const said = await text(page, '#play-said');
  // The secret drawn may be one of the two guesses: then it was found.
  if (!/Found /.test(said)) {
    assert.match(said, /That was the last of your 2 guesses\.\s*The secret was \d{4}\.$/);
    assert.deepEqual(await playDisabled(page), [true, true, true, true, true, true]);
    await page.waitForFunction(() => /ran out/.test(document.getElementById('play-review').textContent), { timeout: 60000 });
  }
  // The limit changed mid-game waits for the next game.
  await page.click('#play-new');
  await idle(page);
  await typeInto(page, '#play-input', '0123');
  await page.select('#play-limit', '0');
  await idle(page);
  assert.match(await text(page, '#play-settings-note'), /applies from the next game/);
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

await test('the adversary or the hints count changed mid-game apply to the next game', async () => {
  const { page } = await openPage();
  await page.click('#tab-play');
  await typeInto(page, '#play-input', '0123');
  for (const change of [() => page.click('#play-evil'), () => page.select('#play-objective', 'named')]) {
    await change();
    await idle(page);
    assert.equal((await playRows(page)).length, 1, 'the guess made stays');
    assert.match(await text(page, '#play-settings-note'), /applies from the next game/);
  }
  await page.click('#play-new');
  await idle(page);
  assert.equal((await playRows(page)).length, 0);
  assert.match(await text(page, '#play-greeting'), /I may change it/);
  await page.close();
});

await test('a review cut short by another question is worked out again when its tab is shown', async () => {
  const { page } = await openPage();
  await setRules(page, { fields: { '#budget': '3' } });
  await page.click('#tab-play');
  for (const guess of ['0123', '1032', '4567']) await typeInto(page, '#play-input', guess);
  await page.click('#play-giveup');
  // The review has started; a row in the coach cuts it short.
  await page.click('#tab-coach');
  await page.type('#coach-input', '0123 0A1B');
  await page.keyboard.press('Enter');
  await idle(page);
  await page.click('#tab-play');
  await idle(page);
  await page.waitForFunction(() => /In all: /.test(document.getElementById('play-review').textContent), { timeout: 60000 });
  await page.close();
});

await test('the same seed draws the same secret in the page as in abguess-play', async () => {
  const { page } = await openPage();
  for (const seed of [0, 7, 4294967295]) {
    const [reply] = await timeInWorker(page, [{ op: 'play', seed, moves: [], input: 'give up' }], true);
    const console = spawnSync(PLAY_BINARY, ['--seed', String(seed), '--no-review'], { input: 'give up\nn\n' });
    assert.ok(console.stdout.toString().includes('The secret was ' + reply.secret + '.'), seed + ': ' + reply.secret);
  }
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

// abguess-hint's own lines, for the figures the page shows as it words them.
function hintLines(rows) {
  return spawnSync(hintBinary, ['--objective', 'guessed', '--time', '30', ...rows]).stdout.toString();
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

await test('the coach opens with its analysis of the empty board', async () => {
  const { page } = await openPage();
  await page.click('#tab-coach');
  await idle(page);
  const summary = (await coachFigures(page)).summary;
  assert.ok(summary.startsWith('5040 codes left'), summary);
  assert.ok(summary.includes('Best next guess: 0123 ('), summary);
  await page.close();
});

await test("the coach's figures are abguess-hint's, as it words them", async () => {
  const { page } = await openPage();
  await page.click('#tab-coach');
  for (const rows of COACH_POSITIONS) {
    await page.click('#coach-clear');
    await idle(page);
    // Typed as a person would: a blank between guess and answer.
    for (const row of rows) await typeInto(page, '#coach-input', row.replace(':', ' '));
    const shown = await coachFigures(page);
    const native = hintJson(rows);
    const lines = hintLines(rows).replace(/\n  /g, ' ');
    assert.equal(shown.rows.length, rows.length);
    native.rows.forEach((row, index) => {
      assert.equal(shown.rows[index].left, String(row.codes_after));
      // The loss as the console's grade line gives it, shown figures less shown figures.
      const lost = lines.match(new RegExp(`Row ${index + 1}, \\d{4}: .*?(none lost|: ([0-9.]+) guesses? lost)`));
      assert.equal(shown.rows[index].lost, lost[2] || 'none', `row ${index + 1}`);
    });
    assert.ok(shown.summary.startsWith(native.codes_left + ' codes left'), shown.summary);
    assert.ok(shown.summary.includes(`Best next guess: ${native.best.guess} (`), shown.summary);
    assert.ok(shown.summary.includes(native.best.expected.toFixed(2) + ' guesses on average'), shown.summary);
    if (rows.length === 3) figures.push([`coach answer after ${rows.join(' ')}, ms in the page's engine`,
      await page.evaluate(() => document.body.dataset.coachMs)]);
  }
  await typeInto(page, '#coach-input', '0123 4A0B');
  await page.click('#coach-clear');
  await idle(page);
  await typeInto(page, '#coach-input', '0123 4A0B');
  assert.ok((await coachFigures(page)).summary.startsWith('1 code left: 0123'));
  await page.screenshot({ path: path.join(screenshotDir, 'coach-desktop.png'), fullPage: true });
  await page.close();
});

await test('the coach under a limit names the row that lost it, and follows the limit changed', async () => {
  const { page } = await openPage();
  await page.click('#tab-coach');
  await page.select('#coach-limit', '7');
  await idle(page);
  for (let k = 0; k < 4; ++k) await typeInto(page, '#coach-input', '0123 0A0B');
  let shown = await coachFigures(page);
  assert.deepEqual(shown.rows.map((row) => row.lost.replace(/ \(not proven\)$/, '')).slice(2),
    ['cannot keep the limit', 'the limit was lost before']);
  assert.ok(shown.summary.includes('Row 3 lost the guarantee: no strategy finds every code left within the limit of 7 guesses (4 played).'), shown.summary);
  assert.ok(shown.summary.includes('From here you can surely finish within 5 more guesses, with 4567.'), shown.summary);
  assert.ok(!shown.summary.includes('Best next guess'), shown.summary);
  // Twice in a row, the second while the first is worked out: the last holds.
  await page.select('#coach-limit', '9');
  await page.select('#coach-limit', '0');
  await idle(page);
  shown = await coachFigures(page);
  assert.ok(!/limit/.test(shown.summary), shown.summary);
  assert.ok(shown.summary.includes('Best next guess: 4567 ('), shown.summary);
  await page.close();
});

await test('the coach marks rows that cannot all hold, counting every row', async () => {
  const { page } = await openPage();
  await page.click('#tab-coach');
  const rows = ['0123:0A0B', '4567:0A0B', '0189:0A0B'];
  for (const row of rows) await typeInto(page, '#coach-input', row.replace(':', ' '));
  const shown = await coachFigures(page);
  const native = hintJson(rows);
  shown.rows.forEach((row, index) => assert.equal(row.conflict, native.conflict.includes(index + 1)));
  assert.ok(shown.summary.startsWith('No code fits every row'), shown.summary);
  assert.ok(shown.summary.includes('No code fits rows 1 and 2 together; please check them.'), shown.summary);
  assert.ok(shown.summary.includes('Dropping row 1 leaves no code; dropping row 2 leaves 24 codes.'), shown.summary);
  assert.ok(!/360/.test(shown.summary), 'no count that ignores a row: ' + shown.summary);
  await typeInto(page, '#coach-input', '0123 5A0B');
  assert.equal(await text(page, '#coach-message'),
    'The answer 5A0B is impossible: A and B are each 0 to 4, together at most 4, and 3A 1B cannot happen.');
  assert.equal(await page.$eval('#coach-input', (node) => node.value), '0123 5A0B');
  assert.equal((await coachFigures(page)).rows.length, 3);
  await page.close();
});

await test('rows pasted at once are taken; a refused one and those after it wait in the field', async () => {
  const { page } = await openPage();
  await page.click('#tab-coach');
  await paste(page, '#coach-input', '0123 0A1B\n4567 0A1B\n');
  assert.equal((await coachFigures(page)).rows.length, 2);
  await paste(page, '#coach-input', '8901 1A0B\n2345 9A9B\n6789 0A1B');
  assert.equal((await coachFigures(page)).rows.length, 3);
  assert.match(await text(page, '#coach-message'), /^Line 2, '2345 9A9B': The answer 9A9B is impossible/);
  assert.equal(await page.$eval('#coach-input', (node) => node.value), '2345 9A9B\n6789 0A1B');
  await page.close();
});

await test('Apply with the same rules keeps the rows; Stop says what it stopped', async () => {
  const { page } = await openPage();
  await page.click('#tab-coach');
  await typeInto(page, '#coach-input', '0123 0A1B');
  await setRules(page, { fields: { '#budget': '30' } });
  assert.equal((await coachFigures(page)).rows.length, 1, 'the rows stay');
  // A search that takes its time: stopped by hand.
  await page.type('#coach-input', '1032 0A1B');
  await page.keyboard.press('Enter');
  await page.type('#coach-input', '4567 0A2B');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#progress:not([hidden])', { timeout: 10000 });
  await page.click('#progress-stop');
  await idle(page);
  assert.equal(await text(page, '#status'), 'Stopped: analysing the rows.');
  assert.match((await coachFigures(page)).summary, /The analysis was stopped\./);
  assert.equal((await coachFigures(page)).rows.length, 3);
  await page.close();
});

// --- bad input, fast typing ------------------------------------------------

await test('a paste longer than any entry is refused whole, and the page goes on', async () => {
  const { page } = await openPage();
  const pasted = '7'.repeat(10000);
  const first = await shownCode(page, '#solver-guess');
  await paste(page, '#solver-typed', pasted);
  assert.equal(await text(page, '#solver-message'), 'That is longer than 4000 characters; nothing was taken.');
  assert.equal(await shownCode(page, '#solver-guess'), first);
  await page.click('#tab-play');
  await paste(page, '#play-input', pasted);
  assert.equal(await text(page, '#play-message'), 'That is longer than 4000 characters; nothing was taken.');
  await paste(page, '#play-input', '7'.repeat(40));
  assert.match(await text(page, '#play-said'), /A guess is four different digits, such as 0123\.$/);
  await page.click('#tab-coach');
  await paste(page, '#coach-input', pasted);
  assert.equal(await text(page, '#coach-message'), 'That is longer than 4000 characters; nothing was taken.');
  await page.$eval('#coach-input', (node) => { node.value = ''; });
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

await test('rules that cannot be played are refused in the page\'s words, and the game goes on', async () => {
  const { page } = await openPage();
  const first = await shownCode(page, '#solver-guess');
  for (const [fields, reason] of [
    [{ '#positions': '5', '#symbols': '4' },
      'A code of 5 different symbols needs at least 5 symbols, not 4: give more symbols, fewer positions, or allow repeats.'],
    [{ '#positions': '4.5', '#symbols': '10' }, 'Positions must be a whole number from 1 to 6.'],
    [{ '#positions': '4', '#budget': '0' }, 'Seconds per search must be a number from 0.01 to 60.'],
    [{ '#budget': '2', '#symbols': '8', '#alphabet': 'ABCDEFGA' },
      "The alphabet needs 8 different letters or digits, one for each symbol, not 'ABCDEFGA'."]]) {
    await page.click('#rules-box summary');
    for (const [field, value] of Object.entries(fields)) {
      await page.click(field, { clickCount: 3 });
      await page.keyboard.press('Backspace');
      await page.type(field, value);
    }
    await page.click('#apply-rules');
    await idle(page);
    assert.equal(await text(page, '#rules-message'), reason);
    await page.click('#rules-box summary');
  }
  assert.equal(await text(page, '#rules-summary'), 'four different digits, 5040 codes');
  assert.equal(await shownCode(page, '#solver-guess'), first);
  await setRules(page, { fields: { '#positions': '5', '#alphabet': 'ABCDEFGH' } });
  assert.equal(await text(page, '#rules-message'), '');
  assert.match(await text(page, '#rules-summary'), /^5 different symbols from ABCDEFGH, 6720 codes$/);
  assert.match(await shownCode(page, '#solver-guess'), /^[A-H]{5}$/);
  // Five positions within what the page searches: hints, and the coach.
  await page.click('#tab-play');
  assert.equal(await page.$eval('#play-hint', (button) => button.disabled), false);
  await typeInto(page, '#play-input', 'abcde');
  await page.click('#play-hint');
  await idle(page);
  assert.match(await text(page, '#play-said'), /Hint: [A-H]{5} \(/);
  // Past what a phone's memory holds: the game is played all the same, with
  // no hint, and the coach says why.
  await setRules(page, { fields: { '#symbols': '9', '#alphabet': 'ABCDEFGHI' } });
  assert.match(await text(page, '#rules-summary'), /^5 different symbols from ABCDEFGHI, 15120 codes$/);
  assert.equal(await page.$eval('#play-hint', (button) => button.disabled), true);
  assert.match(await text(page, '#play-said'),
    /^No hints and no review here\. The page's exact analysis takes games of at most 5 positions and 10000 codes, as many as a phone's memory holds; these rules have 5 positions and 15120 codes\.$/);
  await typeInto(page, '#play-input', 'abcde');
  await page.click('#play-giveup');
  await idle(page);
  const secret = (await text(page, '#play-said')).match(/The secret was ([A-I]{5})\.$/)[1];
  assert.equal((await playRows(page))[0].answer, answerText(score(secret, 'ABCDE')));
  await page.click('#tab-coach');
  assert.match(await text(page, '#coach-message'), /^These rules are too large for the coach\. The page's exact analysis/);
  // The page's own language: no flag, no help to type, no parser.
  const words = await page.evaluate(() => document.body.innerText);
  assert.ok(!/--[a-z]/.test(words), 'a command-line flag on the page');
  assert.ok(!/or help\b|help lists/.test(words), 'help offered on the page');
  assert.ok(!/json\.exception/.test(words), 'parser text on the page');
  await page.close();
});

await test('keyboard alone: tabs by arrow keys, Home and End; every control labelled', async () => {
  const { page } = await openPage();
  await page.focus('#tab-solver');
  await page.keyboard.press('ArrowRight');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'tab-play');
  assert.equal(await page.$eval('#play', (node) => node.hidden), false);
  await page.keyboard.press('End');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'tab-coach');
  assert.equal(await page.$eval('#coach', (node) => node.hidden), false);
  await page.keyboard.press('Home');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'tab-solver');
  const unlabelled = await page.$$eval('input, select, textarea', (controls) =>
    controls.filter((control) => !control.closest('label') && !control.getAttribute('aria-label')).map((c) => c.id));
  assert.deepEqual(unlabelled, []);
  await page.close();
});

// --- the layout -------------------------------------------------------------

// WCAG's contrast ratio of two CSS colours (rgb or rgba over what is
// behind), as function declarations the layout check takes in.
const CONTRAST = `
  function parse(color) { return (color.match(/[\\d.]+/g) || []).map(Number); }
  function luminance(rgb) {
    const channel = (v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
    return 0.2126 * channel(rgb[0]) + 0.7152 * channel(rgb[1]) + 0.0722 * channel(rgb[2]);
  }
  function over(front, back) {
    const alpha = front.length > 3 ? front[3] : 1;
    return [0, 1, 2].map((i) => front[i] * alpha + back[i] * (1 - alpha));
  }
  function backgroundOf(node) {
    if (!node) return [255, 255, 255];
    const color = parse(getComputedStyle(node).backgroundColor);
    const alpha = color.length > 3 ? color[3] : 1;
    if (alpha === 0) return backgroundOf(node.parentElement);
    return alpha < 1 ? over(color, backgroundOf(node.parentElement)) : color.slice(0, 3);
  }
  function ratio(x, y) {
    const [a, b] = [luminance(x), luminance(y)].sort((p, q) => q - p);
    return (a + 0.05) / (b + 0.05);
  }
`;

// Every fault of the layout at this size and scheme, as text.
async function layoutFaults(page, viewport, scheme) {
  return page.evaluate((contrastCode, height, scheme) => {
    eval(contrastCode);  // eslint-disable-line no-eval
    const faults = [];
    const visible = (node) => node.getClientRects().length > 0 && getComputedStyle(node).visibility !== 'hidden';
    // Text against what is behind it, 4.5:1; disabled controls are exempt.
    for (const node of document.querySelectorAll('body *')) {
      if (!visible(node) || node.closest(':disabled') || node.closest('[aria-hidden="true"]:not(.peg)')) continue;
      const own = [...node.childNodes].some((child) => child.nodeType === 3 && child.textContent.trim() !== '');
      if (!own) continue;
      const style = getComputedStyle(node);
      const value = ratio(over(parse(style.color), backgroundOf(node)), backgroundOf(node));
      if (value < 4.5) faults.push(`text ${value.toFixed(2)}:1 in ${node.id || node.className || node.tagName}: ${node.textContent.slice(0, 30)}`);
    }
    // A peg's edge against the page, 3:1, as for any graphic.
    for (const peg of document.querySelectorAll('.peg')) {
      if (!visible(peg)) continue;
      const value = ratio(parse(getComputedStyle(peg).borderTopColor), backgroundOf(peg.parentElement));
      if (value < 3) faults.push(`peg edge ${value.toFixed(2)}:1`);
    }
    // Chart counts on one line; headers broken between words only.
    for (const count of document.querySelectorAll('.bar-value')) {
      if (visible(count) && count.getClientRects().length > 1) faults.push('a chart count wraps');
      const line = parseFloat(getComputedStyle(count).lineHeight) || 24;
      if (visible(count) && count.getBoundingClientRect().height > 1.5 * line) faults.push('a chart count wraps: ' + count.textContent);
    }
    for (const header of document.querySelectorAll('th')) {
      if (!visible(header)) continue;
      const textNode = header.firstChild;
      let at = 0;
      for (const word of header.textContent.split(' ')) {
        const range = document.createRange();
        range.setStart(textNode, at);
        range.setEnd(textNode, at + word.length);
        const tops = new Set([...range.getClientRects()].map((rect) => Math.round(rect.top)));
        if (tops.size > 1) faults.push(`the header "${header.textContent}" breaks inside "${word}"`);
        at += word.length + 1;
      }
    }
    // Each checkbox on the line of its label's first words.
    for (const box of document.querySelectorAll('input[type=checkbox]')) {
      if (!visible(box)) continue;
      const words = box.parentElement.querySelector('span');
      const first = words.getClientRects()[0];
      const rect = box.getBoundingClientRect();
      if (rect.bottom < first.top || rect.top > first.bottom) faults.push('checkbox apart from its label: ' + words.textContent.slice(0, 20));
    }
    // The Answer button on the first screen.
    if (!document.getElementById('solver').hidden && window.scrollY === 0) {
      const answer = document.getElementById('solver-send').getBoundingClientRect();
      if (answer.bottom > height) faults.push(`Answer is below the first screen (${answer.bottom.toFixed(0)} px)`);
    }
    // The focus ring, 3:1 against the background.
    if (scheme === 'light') {
      const button = document.getElementById('solver-new');
      const value = ratio(parse(getComputedStyle(button).outlineColor), backgroundOf(button.parentElement));
      if (document.activeElement === button && value < 3) faults.push(`focus ring ${value.toFixed(2)}:1`);
    }
    return faults;
  }, CONTRAST, viewport.height, scheme);
}

await test('the layout at a phone\'s and a desktop\'s size, light and dark', async () => {
  for (const [viewport, label] of [[PHONE, 'phone'], [DESKTOP, 'desktop']]) {
    const { page } = await openPage(viewport);
    for (const scheme of ['light', 'dark']) {
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
      for (const mode of ['solver', 'play', 'coach']) {
        await page.click('#tab-' + mode);
        await page.evaluate(() => window.scrollTo(0, 0));
        await idle(page);
        if (mode === 'solver') {
          await page.waitForFunction(() => document.querySelectorAll('#solver-chart .bar-row').length > 0);
          await page.focus('#solver-new');
          await page.keyboard.down('Shift');
          await page.keyboard.press('Tab');
          await page.keyboard.up('Shift');
          await page.keyboard.press('Tab');
        }
        if (mode === 'coach' && (await coachFigures(page)).rows.length === 0) {
          await typeInto(page, '#coach-input', '0123 0A1B');
        }
        const width = await page.evaluate(() => document.documentElement.scrollWidth);
        assert.ok(width <= viewport.width, `${label} ${scheme} ${mode}: ${width} px wide`);
        const faults = await layoutFaults(page, viewport, scheme);
        assert.deepEqual(faults, [], `${label} ${scheme} ${mode}`);
        await page.screenshot({ path: path.join(screenshotDir, `${mode}-${label}-${scheme}.png`), fullPage: true });
      }
      await page.click('#tab-solver');
    }
    // The pegs, light and dark.
    await setRules(page, { preset: '#preset-pegs', apply: false });
    for (const scheme of ['light', 'dark']) {
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
      assert.deepEqual(await layoutFaults(page, viewport, scheme), [], `${label} ${scheme} pegs`);
    }
    // Counters 0 to 6 on one line.
    await setRules(page, { fields: { '#positions': '6', '#symbols': '10', '#alphabet': '' } });
    const tops = await page.$$eval('#solver-a .count', (buttons) => buttons.map((b) => Math.round(b.getBoundingClientRect().top)));
    assert.equal(tops.length, 7);
    assert.equal(new Set(tops).size, 1, `${label}: counters on ${new Set(tops).size} lines`);
    await page.close();
  }
});

await test('the progress bar neither moves the page nor scrolls away with its Stop button', async () => {
  const { page } = await openPage(PHONE);
  await setRules(page, { fields: { '#budget': '30' } });
  await page.click('#tab-coach');
  await idle(page);
  const before = await page.$eval('#coach-rows', (node) => node.getBoundingClientRect().top + window.scrollY);
  for (const row of ['0123 0A1B', '1032 0A1B', '4567 0A2B']) {
    await page.type('#coach-input', row);
    await page.keyboard.press('Enter');
  }
  await page.waitForSelector('#progress:not([hidden])', { timeout: 10000 });
  const after = await page.$eval('#coach-rows', (node) => node.getBoundingClientRect().top + window.scrollY);
  assert.equal(after, before, 'the page moved');
  await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
  const stop = await page.$eval('#progress-stop', (node) => {
    const rect = node.getBoundingClientRect();
    return { top: rect.top, bottom: rect.bottom };
  });
  assert.ok(stop.top >= 0 && stop.bottom <= PHONE.height, `Stop at ${stop.top} to ${stop.bottom}`);
  await page.click('#progress-stop');
  await idle(page);
  await page.close();
});

// --- the same search here and native, memory and size ----------------------

// Answers of the page's engine in its worker, with the time each took in
// ms, for each request in turn (one worker, as a session keeps one).
async function timeInWorker(page, requests, replies = false) {
  return page.evaluate((asked, wantReplies) => new Promise((resolve) => {
    const worker = new Worker(URL.createObjectURL(new Blob([ENGINE_WORKER_SOURCE], { type: 'text/javascript' })));
    const answers = [];
    worker.onmessage = (event) => {
      if (!event.data.ready) answers.push(wantReplies ? event.data.reply : event.data.ms);
      if (answers.length === asked.length) {
        worker.terminate();
        resolve(answers);
      } else {
        worker.postMessage({ id: answers.length, request: asked[answers.length] });
      }
    };
  }), requests, replies);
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
  // One thread, as the page's engine searches: the same search on both
  // sides, median of three processes.
  const native = [];
  for (let k = 0; k < 3; ++k) {
    const started = performance.now();
    execFileSync(hintBinary, ['--json', '--objective', 'guessed', '--time', '60', '--threads', '1', ...rows]);
    native.push(performance.now() - started);
  }
  const nativeMs = native.sort((x, y) => x - y)[1];
  const { page } = await openPage();
  // In a new worker, then again in the same worker after other rules made
  // it forget what it searched: the first time, and every later time.
  const search = { op: 'coach', rows, objective: 'guessed', budget: 60 };
  const other = { op: 'coach', rules: { positions: 3, symbols: 6, repeats: false }, rows: [], objective: 'guessed' };
  const [firstMs, , laterMs] = await timeInWorker(page, [search, other, search]);
  figures.push([`search of ${rows.join(' ')}: page ms, the first time and later / native process ms`,
    `${firstMs.toFixed(0)} and ${laterMs.toFixed(0)} / ${nativeMs.toFixed(0)} = ${(firstMs / nativeMs).toFixed(2)} and ` +
    `${(laterMs / nativeMs).toFixed(2)}`]);
  await page.close();
});

// The engine's memory after a coach's analysis under each of these rules in
// turn, the largest first: WebAssembly's memory never shrinks, so what the
// later ones leave must fit in what the first took.
const RULE_SETS = [
  { positions: 4, symbols: 10, repeats: true }, { positions: 5, symbols: 6, repeats: true },
  { positions: 5, symbols: 8, repeats: false }, { positions: 4, symbols: 9, repeats: true }, { positions: 4, symbols: 8, repeats: true },
  { positions: 4, symbols: 7, repeats: true }, { positions: 4, symbols: 6, repeats: true },
  { positions: 4, symbols: 10, repeats: false }, { positions: 3, symbols: 10, repeats: false },
  { positions: 4, symbols: 5, repeats: true }, { positions: 3, symbols: 6, repeats: true },
];

await test(`the engine's memory after ${RULE_SETS.length} rule sets stays within 1.25 times the largest's, plus 8 MB`, async () => {
  const { page } = await openPage();
  const memory = () => page.evaluate(() => engine.memoryBytes());
  const visit = (rules) => page.evaluate((r) => Promise.all([
    engine.ask({ op: 'coach', rules: r, rows: [], objective: 'guessed', budget: 1 }),
    engine.ask({ op: 'coach', rules: r, rows: ['01234'.slice(0, r.positions) + ':0A1B'], objective: 'guessed', budget: 1 },
      { background: true }),
  ]), rules);
  await visit(RULE_SETS[0]);
  const first = await memory();
  for (const rules of RULE_SETS.slice(1)) await visit(rules);
  await visit(RULE_SETS[0]);
  const last = await memory();
  const mb = (bytes) => (bytes / 1048576).toFixed(1);
  figures.push([`engine memory after the largest rule set / after ${RULE_SETS.length} rule sets and back, MB`, `${mb(first)} / ${mb(last)}`]);
  assert.ok(last <= 1.25 * first + 8 * 1048576, `${mb(last)} MB after 8 rule sets, ${mb(first)} MB after one`);
  await page.close();
});

await browser.close();
server.close();

const pageBytes = readdirSync(pageDir).reduce((sum, name) => sum + statSync(path.join(pageDir, name)).size, 0);
figures.push(['size of the page, all its files, bytes', String(pageBytes)]);
for (const [name, value] of figures) console.log(`figure: ${name}: ${value}`);
const failed = results.filter(([status]) => status !== 'ok');
console.log(`${results.length - failed.length} of ${results.length} page tests passed`);
process.exit(failed.length === 0 ? 0 : 1);

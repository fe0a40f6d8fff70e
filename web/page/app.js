// The page: three modes over one engine that runs in a worker.
//
// Each game is kept here as what was typed (answers, moves, rows), and the
// engine replays it with every request; the page shows what the engine
// answers and never works out a figure of its own.
'use strict';

// --- the engine in its worker ---------------------------------------------

// Requests are fast (a game's next step: milliseconds) or slow (a search,
// bounded by the seconds per search).  A new request cancels every slow one
// in flight or waiting: the worker running it is ended and a new one
// started, since a running search cannot be interrupted from outside.
class EngineClient {
  constructor(onBusyChange) {
    // engine.js holds the engine and the worker's script as one text: a
    // worker made from it works even from a page opened as a file.
    this.url = URL.createObjectURL(new Blob([ENGINE_WORKER_SOURCE], { type: 'text/javascript' }));
    this.queue = [];
    this.current = null;
    this.nextId = 1;
    this.onBusyChange = onBusyChange;
    this.start();
  }

  start() {
    this.ready = false;
    this.worker = new Worker(this.url);
    this.worker.onmessage = (event) => this.received(event.data);
    this.worker.onerror = (event) => {
      event.preventDefault();
      this.failCurrent('the engine stopped: ' + (event.message || 'unknown failure'));
    };
  }

  restart() {
    this.worker.terminate();
    this.start();
  }

  get busy() { return this.current !== null || this.queue.length > 0; }
  get slowRunning() { return this.current !== null && this.current.slow; }

  ask(request, slow = false) {
    this.cancelSlow();
    return new Promise((resolve, reject) => {
      this.queue.push({ id: this.nextId++, request, slow, resolve, reject, started: 0 });
      this.pump();
      this.onBusyChange();
    });
  }

  // `byUser`: the Stop button, rather than a newer request.
  cancelSlow(byUser = false) {
    this.queue = this.queue.filter((job) => {
      if (job.slow) job.reject({ cancelled: true, byUser });
      return !job.slow;
    });
    if (this.slowRunning) {
      this.current.reject({ cancelled: true, byUser });
      this.current = null;
      this.restart();
    }
    this.onBusyChange();
  }

  pump() {
    if (!this.ready || this.current || this.queue.length === 0) return;
    this.current = this.queue.shift();
    this.current.started = performance.now();
    this.worker.postMessage({ id: this.current.id, request: this.current.request });
    this.onBusyChange();
  }

  received(data) {
    if (data.ready) {
      this.ready = true;
      this.pump();
      return;
    }
    if (!this.current || data.id !== this.current.id) return;
    const job = this.current;
    this.current = null;
    job.resolve(Object.assign(data.reply, { elapsedMs: data.ms }));
    this.pump();
    this.onBusyChange();
  }

  failCurrent(reason) {
    if (this.current) this.current.reject({ error: reason });
    this.current = null;
    this.restart();
    this.onBusyChange();
  }
}

// --- helpers ---------------------------------------------------------------

const $ = (id) => document.getElementById(id);

function element(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function randomSeed() {
  const value = new Uint32Array(1);
  crypto.getRandomValues(value);
  return value[0];
}

// A request's failure that is not a cancellation is shown where asked.
function reportFailure(messageId) {
  return (failure) => {
    if (failure && failure.cancelled) return;
    $(messageId).textContent = failure && failure.error ? failure.error : String(failure);
  };
}

// What a person types in one mode is taken in the order typed, each step
// built on the game as the step before left it: typing fast never makes
// two steps start from the same game.
const inputChains = {};
function inOrder(mode, step) {
  const chain = (inputChains[mode] || Promise.resolve()).then(step);
  inputChains[mode] = chain.catch(() => {});
  return chain;
}

// Takes the text of a field and empties it at once, so that the next entry
// can be typed while this one is answered; a refused entry is put back if
// nothing new was typed meanwhile.
function takeField(id) {
  const typed = trimmed($(id).value);
  $(id).value = '';
  return typed;
}
function putBack(id, typed) {
  if ($(id).value === '') $(id).value = typed;
}

const MAX_TYPED = 40;  // longest text kept from any field
const trimmed = (text) => String(text).slice(0, MAX_TYPED).trim();

// --- state -----------------------------------------------------------------

const state = {
  rules: { positions: 4, symbols: 10, repeats: false, alphabet: '' },
  pegs: false,
  budget: 2,
  description: null,
  mode: 'solver',
  solver: { seed: 0, answers: [], first: null },
  play: { seed: 0, moves: [], over: false },
  coach: { rows: [] },
};

let engine;

function request(op, fields) {
  return Object.assign({ op, rules: state.rules, budget: state.budget }, fields);
}

// A code as text, or as coloured pegs under the peg board preset; either
// way read out as its symbols.
function codeNode(text) {
  const node = element('span', 'code');
  node.setAttribute('aria-label', text.split('').join(' '));
  if (!state.pegs) {
    node.textContent = text;
    return node;
  }
  node.classList.add('pegs');
  const alphabet = state.description.alphabet.toUpperCase();
  for (const symbol of text) {
    const peg = element('span', 'peg peg-' + alphabet.indexOf(symbol.toUpperCase()), symbol);
    peg.setAttribute('aria-hidden', 'true');
    node.append(peg);
  }
  return node;
}

// --- progress --------------------------------------------------------------

let progressTimer = null;

function busyChanged() {
  document.body.dataset.busy = engine && engine.busy ? 'yes' : 'no';
  const slow = engine && engine.slowRunning;
  if (slow && !progressTimer) {
    progressTimer = setInterval(showProgress, 100);
  } else if (!slow && progressTimer) {
    clearInterval(progressTimer);
    progressTimer = null;
    $('progress').hidden = true;
  }
}

// Searches are bounded by the seconds per search, so the time spent is
// the honest measure of progress.
function showProgress() {
  if (!engine.slowRunning) return;
  const seconds = (performance.now() - engine.current.started) / 1000;
  if (seconds < 0.15) return;
  $('progress').hidden = false;
  // A search stops at the seconds per search; the distribution over every
  // secret is not bounded by them and may take longer under large rules.
  const share = Math.min(1, seconds / state.budget);
  $('progress-fill').style.width = (100 * share).toFixed(0) + '%';
  $('progress-text').textContent = seconds <= state.budget
    ? 'Thinking… ' + seconds.toFixed(1) + ' s of at most ' + state.budget + ' s'
    : 'Working… ' + seconds.toFixed(1) + ' s';
}

// --- rules -----------------------------------------------------------------

const PRESETS = {
  classic: { positions: 4, symbols: 10, repeats: false, alphabet: '', pegs: false },
  pegs: { positions: 4, symbols: 6, repeats: true, alphabet: '123456', pegs: true },
};

function fillRulesForm(preset) {
  $('positions').value = preset.positions;
  $('symbols').value = preset.symbols;
  $('repeats').checked = preset.repeats;
  $('alphabet').value = preset.alphabet;
  $('pegs').checked = preset.pegs;
}

function rulesFromForm() {
  return {
    positions: Number.parseInt($('positions').value, 10),
    symbols: Number.parseInt($('symbols').value, 10),
    repeats: $('repeats').checked,
    alphabet: trimmed($('alphabet').value),
  };
}

async function applyRules(rules, pegs) {
  const seconds = Number.parseFloat($('budget').value);
  let description;
  try {
    description = await engine.ask(Object.assign(request('describe'), { rules }));
  } catch (failure) {
    return reportFailure('rules-message')(failure);
  }
  if (description.error) {
    $('rules-message').textContent = description.error;
    return;
  }
  $('rules-message').textContent = '';
  state.rules = rules;
  state.pegs = pegs;
  state.budget = seconds >= 0.1 && seconds <= 60 ? seconds : 2;
  $('budget').value = state.budget;
  state.description = description;
  $('rules-summary').textContent = description.kind + ', ' + description.codes + ' codes';
  for (const node of document.querySelectorAll('.kind')) node.textContent = description.kind;
  $('play-input').placeholder = description.example;
  $('coach-input').placeholder = description.example + ' 1A2B';
  for (const node of document.querySelectorAll('.example')) node.textContent = description.example;
  const optimal = $('solver-strategy').querySelector('option[value=optimal]');
  optimal.disabled = !description.optimal_named && !description.optimal_guessed;
  if (optimal.disabled) $('solver-strategy').value = 'classic';
  buildCounters();
  newSolverGame();
  newPlayGame();
  clearCoach();
}

// --- "I think of a code" ---------------------------------------------------

const counters = { a: null, b: null };

function buildCounters() {
  for (const which of ['a', 'b']) {
    const box = $('solver-' + which);
    box.replaceChildren();
    counters[which] = null;
    for (let n = 0; n <= state.rules.positions; ++n) {
      const button = element('button', 'count', String(n));
      button.type = 'button';
      button.setAttribute('aria-pressed', 'false');
      button.setAttribute('aria-label', n + ' ' + which.toUpperCase());
      button.addEventListener('click', () => {
        counters[which] = n;
        for (const other of box.children) other.setAttribute('aria-pressed', String(other === button));
      });
      box.append(button);
    }
  }
}

function clearCounters() {
  counters.a = counters.b = null;
  for (const button of document.querySelectorAll('.counter .count')) button.setAttribute('aria-pressed', 'false');
}

function solverRequest(input) {
  const strategy = $('solver-strategy').value;
  const fields = { strategy, objective: $('solver-objective').value, answers: state.solver.answers };
  if (state.solver.first) {
    fields.first = state.solver.first;
  } else {
    fields.seed = state.solver.seed;
  }
  if (input !== undefined) fields.input = input;
  return request('solver', fields);
}

async function newSolverGame() {
  state.solver = { seed: randomSeed(), answers: [], first: null };
  $('solver-message').textContent = '';
  $('solver-objective').disabled = $('solver-strategy').value !== 'optimal';
  try {
    const reply = await engine.ask(solverRequest());
    if (reply.error) return void ($('solver-message').textContent = reply.error);
    state.solver.first = reply.guess;
    showSolver(reply);
    document.documentElement.dataset.ready = 'yes';
    showDistribution();
  } catch (failure) {
    reportFailure('solver-message')(failure);
  }
}

// `typedText`: what came from the text field, to put back if refused.
async function answerSolver(input, typedText = '') {
  try {
    const reply = await engine.ask(solverRequest(input));
    if (reply.error) return void ($('solver-message').textContent = reply.error);
    $('solver-message').textContent = reply.refused || '';
    if (reply.refused) return void putBack('solver-typed', typedText);
    state.solver.answers = reply.answers;
    clearCounters();
    showSolver(reply);
  } catch (failure) {
    reportFailure('solver-message')(failure);
  }
}

function showSolver(reply) {
  const turns = $('solver-turns');
  turns.replaceChildren();
  for (const turn of reply.turns) {
    const item = element('li');
    item.append(codeNode(turn.guess), element('span', 'answer', turn.answer));
    turns.append(item);
  }
  $('solver-guess').replaceChildren(reply.done ? element('span', 'done', 'Found') : codeNode(reply.guess));
  $('solver-note').textContent = reply.note || (reply.done ? '' : reply.codes_left + ' codes are still possible.');
  $('solver-result').textContent = reply.done ? reply.result : '';
  for (const control of $('solver-form').querySelectorAll('button, input')) {
    control.disabled = reply.done && control.id !== 'solver-undo';
  }
  $('solver-undo').disabled = reply.turns.length === 0;
}

async function showDistribution() {
  const chart = $('solver-chart');
  const caption = $('solver-chart-caption');
  caption.textContent = 'Every secret, by guesses shown: working it out…';
  chart.replaceChildren();
  const first = state.solver.first;
  try {
    const reply = await engine.ask(request('distribution', {
      strategy: $('solver-strategy').value, objective: $('solver-objective').value, first: state.solver.first,
    }), true);
    if (reply.error) return void (caption.textContent = reply.error);
    const most = Math.max(...reply.by_guesses);
    reply.by_guesses.forEach((secrets, index) => {
      const bar = element('div', 'bar-row');
      const fill = element('span', 'bar-fill');
      fill.style.width = (100 * secrets / most).toFixed(1) + '%';
      bar.append(element('span', 'bar-label', String(index + 1)), fill, element('span', 'bar-value', String(secrets)));
      bar.setAttribute('aria-label', secrets + ' secrets found in ' + (index + 1) + ' guesses shown');
      chart.append(bar);
    });
    caption.textContent = 'Every secret (' + reply.secrets + '), by guesses shown, from ' + reply.first + ': mean ' +
      (reply.guesses / reply.secrets).toFixed(4) + ' (' + reply.guesses + ' in all)';
  } catch (failure) {
    if (!(failure && failure.cancelled)) return reportFailure('solver-message')(failure);
    // An answer typed meanwhile cut it short: the chart is still wanted.
    if (!failure.byUser && state.solver.first === first) return void setTimeout(showDistribution, 0);
    caption.textContent = 'Every secret, by guesses shown: stopped.';
  }
}

// --- "I guess" -------------------------------------------------------------

function playRequest(op, input) {
  const fields = {
    evil: $('play-evil').checked, seed: state.play.seed, moves: state.play.moves,
    objective: $('play-objective').value,
  };
  if (input !== undefined) fields.input = input;
  return request(op, fields);
}

function say(lines) {
  const log = $('play-said');
  for (const line of lines) log.append(element('p', '', line));
  log.scrollTop = log.scrollHeight;
}

async function newPlayGame() {
  state.play = { seed: randomSeed(), moves: [], over: false };
  $('play-said').replaceChildren();
  $('play-review').textContent = '';
  const description = state.description;
  $('play-hint').disabled = !description.searchable;
  const evil = $('play-evil').checked;
  // The console's greeting; here the commands are the buttons below.
  const greeting = evil ? description.adversary_greeting : description.play_greeting;
  $('play-greeting').textContent = greeting.replace('; help lists the commands.', '.').replace('\n', ' ');
  if (description.searchable) {
    say([evil ? description.counting_guessed : description['counting_' + $('play-objective').value]]);
  } else {
    say([description.no_search]);
  }
  try {
    showPlayRows(await engine.ask(playRequest('play')));
  } catch (failure) {
    reportFailure('play-greeting')(failure);
  }
}

async function playInput(input) {
  if (state.play.over) return void say(['The game is over; start a new one.']);
  const slow = input === 'hint';
  try {
    const reply = await engine.ask(playRequest('play', input), slow);
    if (reply.error) return void say([reply.error]);
    state.play.moves = reply.moves;
    say(reply.said);
    showPlayRows(reply);
    if (reply.over) {
      state.play.over = true;
      showReview();
    }
  } catch (failure) {
    if (!(failure && failure.cancelled)) say([failure.error || String(failure)]);
  }
}

function showPlayRows(reply) {
  const body = $('play-rows').querySelector('tbody');
  body.replaceChildren();
  reply.rows.forEach((row, index) => {
    const line = element('tr', row.taken_back ? 'taken-back' : '');
    const guess = element('td');
    guess.append(codeNode(row.guess));
    if (row.taken_back) guess.append(element('span', 'tag', ' taken back'));
    line.append(element('td', '', String(index + 1)), guess, element('td', 'answer', row.answer));
    body.append(line);
  });
}

async function showReview() {
  if (!state.description.searchable) return;
  $('play-review').textContent = 'Reviewing your guesses…';
  try {
    const reply = await engine.ask(playRequest('review'), true);
    $('play-review').textContent = reply.error || reply.lines.join('\n');
  } catch (failure) {
    $('play-review').textContent = failure && failure.cancelled ? 'Review stopped.' : String(failure.error || failure);
  }
}

// --- coach -----------------------------------------------------------------

function clearCoach() {
  state.coach.rows = [];
  $('coach-message').textContent = '';
  const searchable = state.description.searchable;
  $('coach-input').disabled = !searchable;
  if (!searchable) {
    $('coach-message').textContent = 'These rules are too large for the coach: ' + state.description.search_problem + '.';
    showCoachRows([], null);
    $('coach-summary').replaceChildren();
    $('coach-lines').textContent = '';
    return;
  }
  showCoachRows([], null);
  analyseCoach();
}

async function coachInput(input, typedText = '') {
  try {
    const reply = await engine.ask(request('coach', { rows: state.coach.rows, input, analyse: false }));
    if (reply.error) return void ($('coach-message').textContent = reply.error);
    $('coach-message').textContent = reply.refused || '';
    if (reply.refused) return void putBack('coach-input', typedText);
    state.coach.rows = reply.rows;
    showCoachRows(reply.rows, null);
    analyseCoach();
  } catch (failure) {
    reportFailure('coach-message')(failure);
  }
}

async function analyseCoach() {
  const rows = state.coach.rows;
  $('coach-summary').replaceChildren(element('p', 'note', 'Working it out…'));
  try {
    const reply = await engine.ask(request('coach', { rows, objective: $('coach-objective').value }), true);
    if (reply.error) return void ($('coach-message').textContent = reply.error);
    document.body.dataset.coachMs = reply.elapsedMs.toFixed(1);
    showCoachRows(rows, reply.report);
    showCoachSummary(reply.report);
    $('coach-lines').textContent = reply.lines.join('\n');
  } catch (failure) {
    if (failure && failure.cancelled) $('coach-summary').replaceChildren(element('p', 'note', 'Stopped.'));
    else reportFailure('coach-message')(failure);
  }
}

const twoDecimals = (value) => value.toFixed(2);

// Guesses lost by a row, as the report proves them: exact, or a range.
function lostText(row) {
  if (row.proven) return row.lost === 0 ? 'none' : twoDecimals(row.lost);
  const lowerYours = row.lower_yours ?? row.total_yours;
  const lowerBest = row.lower_best ?? row.total_best;
  const least = Math.max(0, lowerYours - row.total_best) / row.codes_before;
  const most = Math.max(0, row.total_yours - lowerBest) / row.codes_before;
  return twoDecimals(least) + ' to ' + twoDecimals(most) + ' (not proven)';
}

function showCoachRows(rows, report) {
  const body = $('coach-rows').querySelector('tbody');
  body.replaceChildren();
  const conflict = report && report.conflict ? report.conflict : [];
  rows.forEach((text, index) => {
    const [guess, answer] = text.split(':');
    const graded = report && report.rows[index];
    const inConflict = conflict.includes(index + 1);
    const line = element('tr', inConflict ? 'conflict' : '');
    const cell = element('td');
    cell.append(codeNode(guess));
    if (inConflict) cell.append(element('span', 'tag', ' cannot hold with the others'));
    line.append(element('td', '', String(index + 1)), cell, element('td', 'answer', answer),
      element('td', '', graded ? String(graded.codes_after) : ''),
      element('td', '', graded ? lostText(graded) : ''));
    body.append(line);
  });
}

function showCoachSummary(report) {
  const box = $('coach-summary');
  box.replaceChildren();
  const left = element('p');
  left.append(element('strong', '', report.codes_left + (report.codes_left === 1 ? ' code left' : ' codes left')));
  if (report.codes_left <= 10) {
    left.append(': ');
    for (const code of report.codes) left.append(codeNode(code), ' ');
  }
  box.append(left);
  if (report.conflict) {
    const parts = report.conflict.map((row, i) => 'drop row ' + row + ' → ' + report.codes_without[i] + ' codes');
    box.append(element('p', 'message', 'Rows ' + report.conflict.join(', ') + ' cannot all hold: ' + parts.join('; ') + '.'));
  }
  if (report.solved) box.append(element('p', 'result', 'The code is found.'));
  if (report.best) {
    const best = element('p');
    best.append('Best next guess: ', codeNode(report.best.guess), ' ');
    const expected = report.best.proven
      ? report.best.expected.toFixed(2) + ' guesses on average from it on, ' + report.best.worst + ' at worst; proven best'
      : 'between ' + (report.best.lower / report.codes_left).toFixed(2) + ' and ' + report.best.expected.toFixed(2) +
        ' guesses on average from it on; the best found in the time given, not proven';
    best.append('(' + expected + ')');
    box.append(best);
  }
  box.append(element('p', 'note', 'Counting ' + report.counts + '.'));
}

// --- tabs ------------------------------------------------------------------

const MODES = ['solver', 'play', 'coach'];

function showMode(mode, focus) {
  state.mode = mode;
  for (const other of MODES) {
    const tab = $('tab-' + other);
    tab.setAttribute('aria-selected', String(other === mode));
    tab.tabIndex = other === mode ? 0 : -1;
    $(other).hidden = other !== mode;
  }
  if (focus) $('tab-' + mode).focus();
}

function wireTabs() {
  MODES.forEach((mode, index) => {
    const tab = $('tab-' + mode);
    tab.addEventListener('click', () => showMode(mode, false));
    tab.addEventListener('keydown', (event) => {
      const step = { ArrowRight: 1, ArrowLeft: MODES.length - 1 }[event.key];
      if (step === undefined) return;
      event.preventDefault();
      showMode(MODES[(index + step) % MODES.length], true);
    });
  });
}

// --- wiring ----------------------------------------------------------------

function wire() {
  wireTabs();
  $('preset-classic').addEventListener('click', () => fillRulesForm(PRESETS.classic));
  $('preset-pegs').addEventListener('click', () => fillRulesForm(PRESETS.pegs));
  $('rules-form').addEventListener('submit', (event) => {
    event.preventDefault();
    applyRules(rulesFromForm(), $('pegs').checked);
  });
  $('progress-stop').addEventListener('click', () => engine.cancelSlow(true));

  $('solver-form').addEventListener('submit', (event) => {
    event.preventDefault();
    const typed = takeField('solver-typed');
    if (typed) return void inOrder('solver', () => answerSolver(typed, typed));
    if (counters.a === null || counters.b === null) {
      $('solver-message').textContent = 'Pick A and B, or type them, such as 1 2.';
      return;
    }
    const picked = counters.a + ' ' + counters.b;
    inOrder('solver', () => answerSolver(picked));
  });
  $('solver-undo').addEventListener('click', () => inOrder('solver', () => answerSolver('undo')));
  const newSolver = () => inOrder('solver', newSolverGame);
  $('solver-new').addEventListener('click', newSolver);
  $('solver-strategy').addEventListener('change', newSolver);
  $('solver-objective').addEventListener('change', newSolver);

  $('play-form').addEventListener('submit', (event) => {
    event.preventDefault();
    const typed = takeField('play-input');
    if (typed) inOrder('play', () => playInput(typed));
  });
  for (const [id, command] of [['play-hint', 'hint'], ['play-left', 'left'], ['play-undo', 'undo'], ['play-giveup', 'give up']]) {
    $(id).addEventListener('click', () => inOrder('play', () => playInput(command)));
  }
  const newPlay = () => inOrder('play', newPlayGame);
  $('play-new').addEventListener('click', newPlay);
  $('play-evil').addEventListener('change', newPlay);
  $('play-objective').addEventListener('change', newPlay);

  $('coach-form').addEventListener('submit', (event) => {
    event.preventDefault();
    const typed = takeField('coach-input');
    if (typed) inOrder('coach', () => coachInput(typed, typed));
  });
  $('coach-undo').addEventListener('click', () => inOrder('coach', () => coachInput('undo')));
  $('coach-clear').addEventListener('click', () => inOrder('coach', clearCoach));
  $('coach-objective').addEventListener('change', analyseCoach);
}

function main() {
  engine = new EngineClient(busyChanged);
  wire();
  fillRulesForm(PRESETS.classic);
  applyRules(rulesFromForm(), false);
}

main();

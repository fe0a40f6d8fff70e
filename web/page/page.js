// What the three modes share: the rules, the progress of a search, the
// tabs, and small helpers.  The page shows what the engine answers and
// works out no figure of its own.
'use strict';

const $ = (id) => document.getElementById(id);

function element(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function showMessage(id, text) {
  if (id) $(id).textContent = text;
}

function randomSeed() {
  const value = new Uint32Array(1);
  crypto.getRandomValues(value);
  return value[0];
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

// The longest entry the engine takes; a longer paste is refused whole,
// never cut and read in part.
const LONGEST_ENTRY = 4000;
const TOO_LONG = 'That is longer than ' + LONGEST_ENTRY + ' characters; nothing was taken.';

// Takes the text of a field and empties it at once, so that the next entry
// can be typed while this one is answered.  Null when it is too long: then
// the field keeps it and says why.
function takeField(id, messageId) {
  const typed = $(id).value.trim();
  if (typed.length > LONGEST_ENTRY) {
    showMessage(messageId, TOO_LONG);
    return null;
  }
  $(id).value = '';
  return typed;
}

// A refused entry goes back to its field, unless something new was typed
// meanwhile.
function putBack(id, typed) {
  if ($(id).value === '') $(id).value = typed;
}

// --- the rules -----------------------------------------------------------

const page = {
  rules: { positions: 4, symbols: 10, repeats: false, alphabet: '' },
  pegs: false,
  budget: 2,
  description: null,
  mode: 'solver',
};

function request(op, fields) {
  return Object.assign({ op, rules: page.rules, budget: page.budget }, fields);
}

// A code as text, or as coloured pegs under the peg board preset; either
// way read out as its symbols.
function codeNode(text) {
  const node = element('span', 'code');
  node.setAttribute('aria-label', text.split('').join(' '));
  if (!page.pegs) {
    node.textContent = text;
    return node;
  }
  node.classList.add('pegs');
  const alphabet = page.description.alphabet.toUpperCase();
  for (const symbol of text) {
    const peg = element('span', 'peg peg-' + alphabet.indexOf(symbol.toUpperCase()), symbol);
    peg.setAttribute('aria-hidden', 'true');
    node.append(peg);
  }
  return node;
}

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

// A field of the form as the engine reads it: a number, or the text as
// typed (so that "4.5" or "" is refused with a reason, not read as 4).
function numberField(id) {
  const text = $(id).value.trim();
  return /^-?\d+(\.\d+)?$/.test(text) ? Number(text) : text;
}

function rulesFromForm() {
  return {
    positions: numberField('positions'),
    symbols: numberField('symbols'),
    repeats: $('repeats').checked,
    alphabet: $('alphabet').value.trim(),
  };
}

const sameRules = (x, y) => x.positions === y.positions && x.symbols === y.symbols && x.repeats === y.repeats &&
  x.alphabet.toUpperCase() === y.alphabet.toUpperCase();

// Rules the engine takes become the page's; the games start again under
// them.  The same rules keep every game and the coach's rows: only the
// seconds per search or the pegs change.
async function applyRules(rules, pegs) {
  const budget = numberField('budget');
  const description = await askEngine(Object.assign(request('describe'), { rules, budget }), { message: 'rules-message' });
  if (!description) return;
  showMessage('rules-message', '');
  const changed = page.description === null || !sameRules(rules, page.rules);
  page.rules = rules;
  page.pegs = pegs;
  page.budget = budget;
  page.description = description;
  $('rules-summary').textContent = description.summary;
  for (const node of document.querySelectorAll('.kind')) node.textContent = description.kind;
  for (const node of document.querySelectorAll('.example')) node.textContent = description.example;
  if (changed) {
    Solver.rulesChanged();
    Play.rulesChanged();
    Coach.rulesChanged();
  } else {
    Solver.redraw();
    Play.redraw();
    Coach.redraw();
  }
}

// --- the progress of a search --------------------------------------------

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
  // A search stops at the seconds per search; the count over every
  // secret is not bounded by them and may take longer under large rules.
  const share = Math.min(1, seconds / page.budget);
  $('progress-fill').style.width = (100 * share).toFixed(0) + '%';
  const what = engine.current.what;
  $('progress-text').textContent = seconds <= page.budget
    ? what + ': ' + seconds.toFixed(1) + ' s of at most ' + page.budget + ' s'
    : what + ': ' + seconds.toFixed(1) + ' s';
}

function stopSearch() {
  const stopped = engine.cancelSlow(true);
  if (stopped) showMessage('status', 'Stopped: ' + stopped.charAt(0).toLowerCase() + stopped.slice(1) + '.');
}

// --- tabs ------------------------------------------------------------------

const MODES = ['solver', 'play', 'coach'];

function showMode(mode, focus) {
  page.mode = mode;
  for (const other of MODES) {
    const tab = $('tab-' + other);
    tab.setAttribute('aria-selected', String(other === mode));
    tab.tabIndex = other === mode ? 0 : -1;
    $(other).hidden = other !== mode;
  }
  if (focus) $('tab-' + mode).focus();
  if (mode === 'play') Play.shown();
}

function wireTabs() {
  MODES.forEach((mode, index) => {
    const tab = $('tab-' + mode);
    tab.addEventListener('click', () => showMode(mode, false));
    tab.addEventListener('keydown', (event) => {
      const to = {
        ArrowRight: (index + 1) % MODES.length, ArrowLeft: (index + MODES.length - 1) % MODES.length,
        Home: 0, End: MODES.length - 1,
      }[event.key];
      if (to === undefined) return;
      event.preventDefault();
      showMode(MODES[to], true);
    });
  });
}

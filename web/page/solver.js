// "I think of a code": the program guesses, the person answers with the A
// and B buttons or by typing.  The answer field is the one source of the
// answer: the buttons write into it and show what it holds.
'use strict';

const Solver = {
  // The game as played: its settings, fixed when it starts, and the
  // answers the engine accepted.
  game: { seed: 0, first: null, strategy: 'classic', objective: 'named', answers: [], done: false },
  pending: false,  // an answer on its way: a second tap waits for it
  lastReply: null,

  inProgress() { return this.game.answers.length > 0 && !this.game.done; },

  request(input) {
    const fields = { strategy: this.game.strategy, objective: this.game.objective, answers: this.game.answers };
    if (this.game.first) {
      fields.first = this.game.first;
    } else {
      fields.seed = this.game.seed;
    }
    if (input !== undefined) fields.input = input;
    return request('solver', fields);
  },

  // --- the answer field and its buttons ----------------------------------

  buildCounters() {
    for (const which of ['a', 'b']) {
      const box = $('solver-' + which);
      box.replaceChildren();
      for (let n = 0; n <= page.rules.positions; ++n) {
        const button = element('button', 'count', String(n));
        button.type = 'button';
        button.dataset.count = String(n);
        button.setAttribute('aria-pressed', 'false');
        button.setAttribute('aria-label', n + ' ' + which.toUpperCase());
        button.addEventListener('click', () => this.pick(which, n));
        box.append(button);
      }
    }
  },

  // A and B as the field holds them, where it holds them.
  typedCounts() {
    const text = $('solver-typed').value;
    const both = text.match(/^\s*(\d+)\s*[aA]?[\s,]+(\d+)\s*[bB]?\s*$/) || text.match(/^\s*(\d+)\s*[aA]\s*(\d+)\s*[bB]\s*$/);
    if (both) return { a: Number(both[1]), b: Number(both[2]) };
    const aOnly = text.match(/^\s*(\d+)\s*[aA]\s*$/);
    const bOnly = text.match(/^\s*(\d+)\s*[bB]\s*$/);
    return { a: aOnly ? Number(aOnly[1]) : null, b: bOnly ? Number(bOnly[1]) : null };
  },

  pick(which, n) {
    const counts = this.typedCounts();
    counts[which] = n;
    const parts = [];
    if (counts.a !== null) parts.push(counts.a + 'A');
    if (counts.b !== null) parts.push(counts.b + 'B');
    $('solver-typed').value = parts.join(' ');
    this.showCounts();
  },

  showCounts() {
    const counts = this.typedCounts();
    for (const which of ['a', 'b']) {
      for (const button of $('solver-' + which).children) {
        button.setAttribute('aria-pressed', String(Number(button.dataset.count) === counts[which]));
      }
    }
  },

  clearAnswer() {
    $('solver-typed').value = '';
    this.showCounts();
  },

  // --- the game ----------------------------------------------------------

  async newGame() {
    const strategy = $('solver-strategy').value;
    this.game = { seed: randomSeed(), first: null, strategy, objective: $('solver-objective').value, answers: [], done: false };
    showMessage('solver-message', '');
    showMessage('solver-settings-note', '');
    this.clearAnswer();
    $('solver-objective').disabled = strategy !== 'optimal';
    const reply = await askEngine(this.request(), { message: 'solver-message' });
    if (!reply) return;
    this.game.first = reply.guess;
    this.show(reply);
    document.documentElement.dataset.ready = 'yes';
    this.showDistribution();
  },

  async answer(typed) {
    const reply = await askEngine(this.request(typed), { message: 'solver-message' });
    this.pending = false;
    if (!reply) {
      this.showControls();
      return;
    }
    showMessage('solver-message', reply.refused || '');
    if (reply.refused) {
      if (typed !== 'undo') {
        putBack('solver-typed', typed);
        this.showCounts();
      }
      this.showControls();
      return;
    }
    this.game.answers = reply.answers;
    this.show(reply);
  },

  // An answer is sent once: until the engine has answered, the Answer
  // button is off and a second tap does nothing.
  send(typed) {
    this.pending = true;
    this.showControls();
    inOrder('solver', () => this.answer(typed));
  },

  submit() {
    if (this.pending) return;
    const typed = takeField('solver-typed', 'solver-message');
    if (typed === null) return;
    this.showCounts();
    if (!typed) {
      showMessage('solver-message', 'Pick A and B, or type them, such as 1 2.');
      return;
    }
    this.send(typed);
  },

  show(reply) {
    this.lastReply = reply;
    this.game.done = reply.done;
    const turns = $('solver-turns');
    turns.replaceChildren();
    for (const turn of reply.turns) {
      const item = element('li');
      item.append(codeNode(turn.guess), element('span', 'answer', turn.answer));
      turns.append(item);
    }
    $('solver-guess').replaceChildren(reply.done ? element('span', 'done', 'Found') : codeNode(reply.guess));
    $('solver-note').textContent = reply.done ? '' : reply.note;
    $('solver-result').textContent = reply.done ? reply.result : '';
    this.showControls();
  },

  showControls() {
    const over = this.game.done;
    for (const control of $('solver-form').querySelectorAll('button, input')) {
      control.disabled = (over && control.id !== 'solver-undo') || (this.pending && control.id === 'solver-send');
    }
    $('solver-undo').disabled = this.game.answers.length === 0 || this.pending;
  },

  redraw() {
    if (this.lastReply) this.show(this.lastReply);
  },

  rulesChanged() {
    const optimal = $('solver-strategy').querySelector('option[value=optimal]');
    optimal.disabled = !page.description.optimal_named && !page.description.optimal_guessed;
    if (optimal.disabled) $('solver-strategy').value = 'classic';
    this.buildCounters();
    inOrder('solver', () => this.newGame());
  },

  // A new strategy or objective mid-game waits for the next game, so that
  // no answer given is lost; before the first answer it starts one now.
  settingsChanged() {
    $('solver-objective').disabled = $('solver-strategy').value !== 'optimal';
    if (this.inProgress()) {
      showMessage('solver-settings-note', 'The new setting applies from the next game (New game).');
      return;
    }
    inOrder('solver', () => this.newGame());
  },

  // --- every secret, by guesses ------------------------------------------

  async showDistribution(background = false) {
    const chart = $('solver-chart');
    const caption = $('solver-chart-caption');
    const first = this.game.first;
    caption.textContent = 'Every secret, counted as this strategy plays it: working it out…';
    chart.replaceChildren();
    const reply = await askEngine(request('distribution', {
      strategy: this.game.strategy, objective: this.game.objective, first,
    }), {
      message: 'solver-message', slow: true, background, what: 'Counting every secret',
      cancelled: (byUser) => {
        // A newer question cut it short: it is still wanted, after it.
        if (!byUser && this.game.first === first) return void this.showDistribution(true);
        caption.textContent = 'Every secret, counted as this strategy plays it: stopped.';
      },
    });
    if (!reply) return;
    const most = Math.max(...reply.bars.map((bar) => bar.secrets));
    for (const bar of reply.bars) {
      const row = element('div', 'bar-row');
      row.setAttribute('role', 'img');
      row.setAttribute('aria-label', bar.label);
      const fill = element('span', 'bar-fill');
      fill.style.width = (100 * bar.secrets / most).toFixed(1) + '%';
      row.append(element('span', 'bar-label', String(bar.guesses)), fill, element('span', 'bar-value', String(bar.secrets)));
      for (const part of row.children) part.setAttribute('aria-hidden', 'true');
      chart.append(row);
    }
    caption.textContent = reply.caption;
  },

  wire() {
    $('solver-form').addEventListener('submit', (event) => {
      event.preventDefault();
      this.submit();
    });
    $('solver-typed').addEventListener('input', () => this.showCounts());
    $('solver-undo').addEventListener('click', () => {
      if (!this.pending) this.send('undo');
    });
    $('solver-new').addEventListener('click', () => inOrder('solver', () => this.newGame()));
    $('solver-strategy').addEventListener('change', () => this.settingsChanged());
    $('solver-objective').addEventListener('change', () => this.settingsChanged());
  },
};

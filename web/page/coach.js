// The coach: the rows of a game played elsewhere, and after each the codes
// left, the best next guess and what each guess lost, as abguess-hint
// gives them.  Rows are taken at once; the analysis, which may take its
// seconds, follows.
'use strict';

const Coach = {
  rows: [],
  lastView: null,

  async input(typed) {
    const reply = await askEngine(request('coach', { rows: this.rows, input: typed, analyse: false }), {
      message: 'coach-message',
    });
    if (!reply) {
      putBack('coach-input', typed);
      return;
    }
    showMessage('coach-message', reply.refused || '');
    // Of rows pasted at once, those from the first refused one wait in
    // the field to be put right.
    if (reply.unread) putBack('coach-input', reply.unread.join('\n'));
    else if (reply.refused && typed !== 'undo') putBack('coach-input', typed);
    if (reply.rows.length === this.rows.length && reply.rows.every((row, k) => row === this.rows[k])) return;
    this.rows = reply.rows;
    this.showRows(null);
    this.analyse();
  },

  async analyse(background = false) {
    const rows = this.rows;
    const objective = $('coach-objective').value;
    const limit = $('coach-limit').value;
    $('coach-summary').replaceChildren(element('p', 'note', 'Working it out…'));
    const reply = await askEngine(request('coach', { rows, objective, max_guesses: Number(limit) }), {
      message: 'coach-message', slow: true, background, what: 'Analysing the rows',
      cancelled: (byUser) => {
        // A question from another mode cut it short: asked again behind
        // it.  A newer row asks for its own analysis.
        const current = this.rows === rows && $('coach-objective').value === objective && $('coach-limit').value === limit;
        if (!byUser && current) return void this.analyse(true);
        if (byUser) $('coach-summary').replaceChildren(element('p', 'note', 'The analysis was stopped.'));
      },
    });
    // A reply to settings changed since is left for the newer one's.
    if (!reply || this.rows !== rows || $('coach-objective').value !== objective || $('coach-limit').value !== limit) return;
    document.body.dataset.coachMs = reply.elapsedMs.toFixed(1);
    this.lastView = reply.view;
    this.showRows(reply.view);
    this.showSummary(reply.view);
    $('coach-lines').textContent = reply.lines.join('\n');
  },

  // The rows as typed, with what the engine said of each.
  showRows(view) {
    const body = $('coach-rows').querySelector('tbody');
    body.replaceChildren();
    const conflict = view ? view.conflict_rows : [];
    this.rows.forEach((text, index) => {
      const [guess, answer] = text.split(':');
      const graded = view && view.rows[index];
      const inConflict = conflict.includes(index + 1);
      const line = element('tr', inConflict ? 'conflict' : '');
      const cell = element('td');
      cell.append(codeNode(guess));
      if (inConflict) cell.append(element('span', 'tag', ' cannot hold with the others'));
      line.append(element('td', '', String(index + 1)), cell, element('td', 'answer', answer),
        element('td', '', graded ? String(graded.codes_after) : ''), element('td', '', graded ? graded.lost : ''));
      body.append(line);
    });
  },

  showSummary(view) {
    const box = $('coach-summary');
    box.replaceChildren();
    const left = element('p');
    left.append(element('strong', '', view.codes_left));
    if (view.codes.length > 0) {
      left.append(': ');
      for (const code of view.codes) left.append(codeNode(code), ' ');
    }
    box.append(left);
    if (view.conflict) {
      for (const line of view.conflict) box.append(element('p', 'message', line));
    }
    if (view.end) box.append(element('p', 'result', view.end));
    if (view.limit) box.append(element('p', 'limit', view.limit));
    if (view.best) {
      const best = element('p');
      best.append(view.best.proven ? 'Best next guess: ' : 'Best next guess found in the time given: ',
        codeNode(view.best.guess), ' (' + view.best.detail + ')');
      box.append(best);
    }
    if (view.sure) box.append(element('p', 'sure', view.sure));
    box.append(element('p', 'note', view.counting));
  },

  redraw() {
    this.showRows(this.lastView);
    if (this.lastView) this.showSummary(this.lastView);
  },

  clear() {
    this.rows = [];
    this.lastView = null;
    showMessage('coach-message', '');
    $('coach-lines').textContent = '';
    const searchable = page.description.searchable;
    for (const id of ['coach-input', 'coach-add', 'coach-undo', 'coach-clear', 'coach-objective', 'coach-limit']) {
      $(id).disabled = !searchable;
    }
    this.showRows(null);
    if (!searchable) {
      showMessage('coach-message', page.description.no_coach);
      $('coach-summary').replaceChildren();
      return;
    }
    this.analyse();
  },

  rulesChanged() {
    $('coach-input').placeholder = page.description.example + ' 1A2B';
    inOrder('coach', () => this.clear());
  },

  submit() {
    const typed = takeField('coach-input', 'coach-message');
    if (typed) inOrder('coach', () => this.input(typed));
  },

  wire() {
    $('coach-form').addEventListener('submit', (event) => {
      event.preventDefault();
      this.submit();
    });
    // Enter adds the rows; a paste of several lines keeps its lines.
    $('coach-input').addEventListener('keydown', (event) => {
      if (event.key !== 'Enter' || event.shiftKey) return;
      event.preventDefault();
      this.submit();
    });
    $('coach-undo').addEventListener('click', () => inOrder('coach', () => this.input('undo')));
    $('coach-clear').addEventListener('click', () => inOrder('coach', () => this.clear()));
    $('coach-objective').addEventListener('change', () => inOrder('coach', () => this.analyse()));
    $('coach-limit').addEventListener('change', () => inOrder('coach', () => this.analyse()));
  },
};

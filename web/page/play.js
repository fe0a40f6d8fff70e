// "I guess": the program holds a secret, or plays the honest adversary;
// the person types guesses and asks for hints; after the game, the review.
'use strict';

const Play = {
  // The game as played: its settings, fixed when it starts, and the moves
  // the engine kept.
  game: { seed: 0, evil: false, objective: 'guessed', maxGuesses: 0, moves: [], over: false },
  lastReply: null,
  reviewWanted: false,  // a review cut short by another question, to ask again

  inProgress() { return this.game.moves.length > 0 && !this.game.over; },

  request(op, input) {
    const fields = {
      evil: this.game.evil, seed: this.game.seed, moves: this.game.moves, objective: this.game.objective,
      max_guesses: this.game.maxGuesses,
    };
    if (input !== undefined) fields.input = input;
    return request(op, fields);
  },

  say(lines) {
    const log = $('play-said');
    for (const line of lines) log.append(element('p', '', line));
    log.scrollTop = log.scrollHeight;
  },

  async newGame() {
    this.game = {
      seed: randomSeed(), evil: $('play-evil').checked, objective: $('play-objective').value,
      maxGuesses: Number($('play-limit').value), moves: [], over: false,
    };
    this.reviewWanted = false;
    $('play-said').replaceChildren();
    $('play-review').textContent = '';
    showMessage('play-settings-note', '');
    const description = page.description;
    $('play-greeting').textContent = (this.game.evil ? description.adversary_greeting : description.play_greeting) +
      (this.game.maxGuesses > 0 ? ` You have ${this.game.maxGuesses} ${this.game.maxGuesses === 1 ? 'guess' : 'guesses'}.` : '');
    if (description.searchable) {
      this.say([this.game.evil ? description.counting_guessed : description['counting_' + this.game.objective]]);
    } else {
      this.say([description.no_search]);
    }
    const reply = await askEngine(this.request('play'), { message: 'play-greeting' });
    if (reply) this.showRows(reply);
  },

  async input(typed, fromField) {
    if (this.game.over) return void this.say(['The game is over; start a new one.']);
    const slow = typed === 'hint';
    const reply = await askEngine(this.request('play', typed), {
      message: 'play-message', slow, what: 'Looking for a hint',
      cancelled: () => this.say(['The hint was stopped.']),
    });
    if (!reply) return;
    this.game.moves = reply.moves;
    this.say(reply.said);
    if (reply.refused && fromField) putBack('play-input', typed);
    this.game.over = reply.over;
    this.showRows(reply);
    if (reply.over) this.showReview();
  },

  showRows(reply) {
    this.lastReply = reply;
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
    this.showControls();
  },

  // Once the game is over only New game is left to press.
  showControls() {
    const over = this.game.over;
    $('play-input').disabled = over;
    $('play-guess').disabled = over;
    $('play-hint').disabled = over || !page.description.searchable;
    for (const id of ['play-left', 'play-undo', 'play-giveup']) $(id).disabled = over;
  },

  async showReview(background = false) {
    if (!page.description.searchable) return;
    this.reviewWanted = false;
    const moves = this.game.moves;
    $('play-review').textContent = 'Reviewing your guesses…';
    const reply = await askEngine(this.request('review'), {
      message: 'play-message', slow: true, background, what: 'Reviewing your guesses',
      cancelled: (byUser) => {
        if (byUser) return void ($('play-review').textContent = 'The review was stopped.');
        // Another question cut it short: asked again behind it, and again
        // whenever the tab is shown while it is still wanted.
        this.reviewWanted = true;
        $('play-review').textContent = 'The review waits for the question asked since.';
        if (this.game.moves === moves) this.showReview(true);
      },
    });
    if (reply && this.game.moves === moves) $('play-review').textContent = reply.lines.join('\n');
  },

  shown() {
    if (this.reviewWanted && this.game.over) this.showReview(true);
  },

  redraw() {
    if (this.lastReply) this.showRows(this.lastReply);
  },

  rulesChanged() {
    $('play-input').placeholder = page.description.example;
    inOrder('play', () => this.newGame());
  },

  // The adversary or what hints count, changed mid-game, wait for the next
  // game; before the first guess they start one now.
  settingsChanged() {
    if (this.inProgress()) {
      showMessage('play-settings-note', 'The new setting applies from the next game (New game).');
      return;
    }
    inOrder('play', () => this.newGame());
  },

  wire() {
    $('play-form').addEventListener('submit', (event) => {
      event.preventDefault();
      const typed = takeField('play-input', 'play-message');
      if (typed) inOrder('play', () => this.input(typed, true));
    });
    for (const [id, command] of [['play-hint', 'hint'], ['play-left', 'left'], ['play-undo', 'undo'], ['play-giveup', 'give up']]) {
      $(id).addEventListener('click', () => inOrder('play', () => this.input(command, false)));
    }
    $('play-new').addEventListener('click', () => inOrder('play', () => this.newGame()));
    $('play-evil').addEventListener('change', () => this.settingsChanged());
    $('play-objective').addEventListener('change', () => this.settingsChanged());
    $('play-limit').addEventListener('change', () => this.settingsChanged());
  },
};

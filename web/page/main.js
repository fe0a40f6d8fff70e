// The page's start: the engine, the controls, and the rules of Bulls and
// Cows until others are applied.
'use strict';

function wireRules() {
  // A preset applies at once: what the form shows is what is played.
  for (const [id, preset] of [['preset-classic', PRESETS.classic], ['preset-pegs', PRESETS.pegs]]) {
    $(id).addEventListener('click', () => {
      fillRulesForm(preset);
      applyRules(rulesFromForm(), preset.pegs);
    });
  }
  $('rules-form').addEventListener('submit', (event) => {
    event.preventDefault();
    applyRules(rulesFromForm(), $('pegs').checked);
  });
  $('progress-stop').addEventListener('click', stopSearch);
}

function main() {
  engine = new EngineClient(busyChanged);
  wireTabs();
  wireRules();
  Solver.wire();
  Play.wire();
  Coach.wire();
  fillRulesForm(PRESETS.classic);
  applyRules(rulesFromForm(), false);
}

main();

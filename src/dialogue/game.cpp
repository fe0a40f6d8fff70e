#include "dialogue/game.h"

#include <string>
#include <system_error>

#include "text/answer_reader.h"
#include "text/wrap.h"

namespace abguess {

Game::Game(std::istream& in, std::ostream& out, std::ostream& err, Strategy& strategy, GameOptions options)
    : in_(in), out_(out), talk_(in, out), err_(err), strategy_(strategy), options_(options) {}

void Game::flush() { talk_.flush(); }

void Game::write_code_line(std::string_view prefix, Code g) {
  out_ << prefix << options_.notation.text(g) << ".\n";
}

void Game::refuse(std::string_view reason) {
  // The classic game's refusals are as they always were, one line each;
  // under other rules they name the rules and are fitted to 80 columns.
  if (options_.notation.rules().is_classic()) {
    out_ << reason << '\n';
  } else {
    for (const std::string& line : fit_to_screen(std::string(reason))) out_ << line << '\n';
  }
  out_ << PROMPT;
  flush();
}

Game::Reply Game::guess_input(Code g) {
  write_code_line(GUESS_PREFIX, g);
  // The optimal strategy may guess a code already ruled out, because it
  // splits the codes left better than any of them; say so, or it looks
  // like a mistake.
  if (options_.verbose && find_slot(store_, g) < 0) {
    out_ << "(this guess cannot be the code; it splits the " << store_.ln << CODES_LEFT_IN_NOTE << " best)\n";
  }
  out_ << PROMPT;
  flush();
  for (;;) {
    const AnswerRead answer = read_answer(in_);
    switch (answer.outcome) {
      case ReadOutcome::EndOfInput:
        return Reply::InputEnded;
      case ReadOutcome::NotAnswer:
        refuse(NOT_AN_ANSWER);
        continue;
      case ReadOutcome::Undo:
        if (turns_.empty()) {
          refuse(NOTHING_TO_UNDO);
          continue;
        }
        return Reply::Undo;
      case ReadOutcome::Answer:
        break;
    }
    const std::int64_t value = response_value(answer.a, answer.b);
    if (const auto refusal = answer_refusal(store_, g, value, options_.notation)) {
      refuse(*refusal);
      continue;
    }
    inpa = answer.a;
    inpb = answer.b;
    gs = static_cast<Score>(value);
    return Reply::Accepted;
  }
}

Code Game::take_back() {
  const Code retaken = turns_.back().guess;
  turns_.pop_back();
  // Filtering the full store again by the answers that stand gives exactly
  // the store as it was before the answer taken back.
  reset(store_, options_.notation.rules());
  for (const Row& turn : turns_) filter(store_, turn.guess, turn.answer);
  return retaken;
}

GameEnd Game::play(Code shown) {
  for (;;) {
    switch (guess_input(shown)) {
      case Reply::InputEnded:
        err_ << INPUT_ENDED << '\n';
        err_.flush();
        return GameEnd::InputEnded;
      case Reply::Undo:
        shown = take_back();
        if (options_.verbose) out_ << store_.ln << CODES_LEFT << '\n';
        continue;
      case Reply::Accepted:
        break;
    }
    filter(store_, shown, gs);
    turns_.push_back({shown, gs});
    if (store_.ln <= 1) break;
    if (options_.verbose) out_ << store_.ln << CODES_LEFT << '\n';
    shown = strategy_.next_guess(turns_, store_);
  }
  // The guesses counted are those on the chain of answers that stand.
  out_ << RESULT_PREFIX << options_.notation.text(store_.l[0]) << '.' << RESULT_COUNT << turns_.size() << ".\n";
  flush();
  return GameEnd::Solved;
}

GameEnd Game::AI(int first_slot) {
  reset(store_, options_.notation.rules());
  turns_.clear();
  try {
    return play(store_.l[first_slot]);
  } catch (const std::system_error& failure) {
    err_ << FAILURE_PREFIX << failure.what() << '\n';
    err_.flush();
    return GameEnd::Failed;
  }
}

}  // namespace abguess

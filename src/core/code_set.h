// Every code of some rules numbered in ascending order (in the classic game
// 0123 is number 0, 9876 number 5039), and a set of codes as one bit per
// number: the one numbering and the one set type that the analysis, the
// adversary and the rows share, with the conversions between codes and
// numbers kept here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/code.h"
#include "core/rules.h"
#include "core/store.h"

namespace abguess {

// A set of code numbers below a size fixed when it is made; by default the
// classic game's 5040.
class CodeSet {
 public:
  CodeSet() : CodeSet(CODE_COUNT) {}
  explicit CodeSet(int size);

  int size() const { return size_; }
  bool test(int index) const { return ((words_[word_of(index)] >> bit_of(index)) & 1u) != 0; }
  CodeSet& set(int index) {
    words_[word_of(index)] |= std::uint64_t{1} << bit_of(index);
    return *this;
  }
  // Every number below the size.
  CodeSet& set();
  std::size_t count() const;
  bool none() const;
  bool any() const { return !none(); }
  bool all() const { return count() == static_cast<std::size_t>(size_); }

  // Sets of the same size only.
  CodeSet& operator&=(const CodeSet& other);
  friend CodeSet operator&(CodeSet x, const CodeSet& y) { return x &= y; }
  bool operator==(const CodeSet& other) const = default;

  std::size_t hash() const;

 private:
  static std::size_t word_of(int index) { return static_cast<std::size_t>(index) / 64; }
  static int bit_of(int index) { return index % 64; }

  int size_ = 0;
  std::vector<std::uint64_t> words_;
};

// The codes of some rules in ascending order, numbered from 0.
class CodeSpace {
 public:
  explicit CodeSpace(const Rules& rules);

  const Rules& rules() const { return rules_; }
  int size() const { return static_cast<int>(codes_.size()); }
  Code code_at(int index) const { return codes_[static_cast<std::size_t>(index)]; }
  // The number of a code; -1 for anything that is not a code of the rules.
  int index_of(Code code) const;
  // No code, and every code.
  CodeSet no_codes() const { return CodeSet(size()); }
  CodeSet every_code() const { return CodeSet(size()).set(); }
  // The codes of a set, ascending.
  std::vector<Code> codes_in(const CodeSet& set) const;

 private:
  Rules rules_;
  std::vector<Code> codes_;
};

// The numbering of the rules' codes, made once and shared.
const CodeSpace& code_space(const Rules& rules);

// The classic game's numbering, as free functions.
// The code numbered `index`.
Code code_at(int index);
// The number of a code of four different digits; -1 for anything else.
int index_of_code(Code code);
// The codes of a set, ascending.
std::vector<Code> codes_in(const CodeSet& set);

}  // namespace abguess

template <>
struct std::hash<abguess::CodeSet> {
  std::size_t operator()(const abguess::CodeSet& set) const { return set.hash(); }
};

#include "search/split_scan.h"

#include <algorithm>
#include <array>

// The AVX2 kernels exist only for x86, the 128-bit ones only for
// WebAssembly built with SIMD (the page), and ABGUESS_PLAIN_SCAN leaves
// them out, so that the plain code can be tested on any machine.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(ABGUESS_PLAIN_SCAN)
#define ABGUESS_AVX2_KERNELS 1
#include <immintrin.h>
#else
#define ABGUESS_AVX2_KERNELS 0
#endif
#if defined(__wasm_simd128__) && !defined(ABGUESS_PLAIN_SCAN)
#define ABGUESS_WASM_KERNELS 1
#include <wasm_simd128.h>
#else
#define ABGUESS_WASM_KERNELS 0
#endif

namespace abguess {

namespace {

// Fields of a packed summary, from the lowest bit.
constexpr int LOWER_SHIFT = 0;
constexpr int SETTLED_SHIFT = 16;
constexpr int UNSETTLED_SHIFT = 32;
constexpr int PARTS_SHIFT = 40;
constexpr int SPREAD_SHIFT = 48;

// Packed counters: 4 bits per answer while the set has at most 15 codes
// (16 answers a word), else 8 bits per answer, 8 answers a word, up to 255
// codes.  Larger sets are counted one guess at a time.
constexpr int SMALL_SET = 15;
constexpr int MEDIUM_SET = 255;
constexpr int NIBBLES_A_WORD = 16;
constexpr int BYTES_A_WORD = 8;
// The answers of four positions, fewer than five have.
constexpr int FOUR_POSITIONS_ANSWERS = 14;

// Rows are cut down to the guesses weighed when these are fewer than this
// share of the codes (COMPACT_WHEN_UP_TO / COMPACT_WHEN_OF).
constexpr std::size_t COMPACT_WHEN_UP_TO = 2;
constexpr std::size_t COMPACT_WHEN_OF = 5;

// Guesses of a large set scanned between two calls of the interruption.
constexpr std::size_t GUESSES_BETWEEN_CHECKS = 64;
constexpr int COUNTS = 256;
constexpr int NIBBLE_PAIRS = (MAX_ANSWER_CLASSES + 1) / 2;
// A sum of part bounds not reached yet.
constexpr int UNREACHED = 1 << 29;
static_assert(MAX_ANSWER_CLASSES <= 2 * NIBBLES_A_WORD, "the small counters hold every answer in two words");
static_assert(MAX_ANSWER_CLASSES <= 3 * BYTES_A_WORD, "the medium counters hold every answer in three words");

std::uint64_t field(std::uint64_t packed, int shift, int bits) {
  return (packed >> shift) & ((std::uint64_t{1} << bits) - 1);
}

// Adds, for every code g, one to the counter of g's answer to each code of
// the set: 4 bits a counter, answers 0 to 15 in `low` and 16 up in `high`,
// or 8 bits a counter, answers 0 to 7 in `low`, 8 to 15 in `high` and 16
// up in `top`.  Answers are symmetric, so the row of a candidate holds every
// guess's answer to it.
void add_small_plain(const AnswerClass* const* rows, int n, int size, int from, std::uint64_t* low,
                     std::uint64_t* high) {
  for (int k = 0; k < n; ++k) {
    const AnswerClass* row = rows[k];
    for (int g = from; g < size; ++g) {
      const std::uint64_t one = std::uint64_t{1} << (4 * (row[g] % NIBBLES_A_WORD));
      (row[g] < NIBBLES_A_WORD ? low[g] : high[g]) += one;
    }
  }
}

void add_medium_plain(const AnswerClass* const* rows, int n, int size, int from, std::uint64_t* low,
                      std::uint64_t* high, std::uint64_t* top) {
  for (int k = 0; k < n; ++k) {
    const AnswerClass* row = rows[k];
    for (int g = from; g < size; ++g) {
      const std::uint64_t one = std::uint64_t{1} << (8 * (row[g] % BYTES_A_WORD));
      std::uint64_t* word = row[g] < BYTES_A_WORD ? low : row[g] < 2 * BYTES_A_WORD ? high : top;
      word[g] += one;
    }
  }
}

}  // namespace

// The rows of a set's codes, asked for once, held while the kernels read
// them block after block.
class RowPointers {
 public:
  RowPointers(AnswerRows& rows, const CodeIndex* set, int n) {
    rows.hold_from_here();
    for (int k = 0; k < n; ++k) rows_[static_cast<std::size_t>(k)] = rows.row(set[k]);
  }
  // n rows of `width` answers each, one after another from `first`.
  RowPointers(const AnswerClass* first, int n, std::size_t width) {
    for (int k = 0; k < n; ++k) rows_[static_cast<std::size_t>(k)] = first + static_cast<std::size_t>(k) * width;
  }
  const AnswerClass* operator[](int k) const { return rows_[static_cast<std::size_t>(k)]; }
  const AnswerClass* const* data() const { return rows_.data(); }

 private:
  std::array<const AnswerClass*, MEDIUM_SET> rows_{};
};

namespace {

#if ABGUESS_WASM_KERNELS
// In WebAssembly's 128-bit vectors, sixteen guesses at a time for sets of
// 16 to 255 codes: a byte counter per guess and answer, one comparison and
// one subtraction per answer and candidate for the sixteen at once (its
// variable shifts being per vector, not per lane, the word-wide counters
// of the plain code do not vectorise).  Seven answers are counted in a
// pass: their counters and the answers they count then stay in the
// processor's sixteen vector registers.  Smaller sets stay with the plain
// code: a comparison for every answer costs more than one addition when
// there are few codes to add.
constexpr int WASM_BLOCK = 16;
constexpr int ANSWERS_A_PASS = 7;
constexpr int WASM_PASSES = (MAX_ANSWER_CLASSES + ANSWERS_A_PASS - 1) / ANSWERS_A_PASS;
using Planes = std::uint8_t[ANSWERS_A_PASS][WASM_BLOCK];

void count_answers_wasm(const RowPointers& rows, int n, int g, int first, Planes& planes) {
  v128_t plane[ANSWERS_A_PASS];
  v128_t answer_of[ANSWERS_A_PASS];
  for (int c = 0; c < ANSWERS_A_PASS; ++c) {
    plane[c] = wasm_i8x16_splat(0);
    answer_of[c] = wasm_i8x16_splat(static_cast<std::int8_t>(first + c));
  }
  for (int k = 0; k < n; ++k) {
    const v128_t answers = wasm_v128_load(rows[k] + g);
    for (int c = 0; c < ANSWERS_A_PASS; ++c) plane[c] = wasm_i8x16_sub(plane[c], wasm_i8x16_eq(answers, answer_of[c]));
  }
  for (int c = 0; c < ANSWERS_A_PASS; ++c) wasm_v128_store(planes[c], plane[c]);
}

// The passes' counts as each guess's words, answer a in byte a % 8 of word
// a / 8: `words[w]` is the array of word w.
void add_block_wasm(const RowPointers& rows, int n, int g, int classes, std::uint64_t* const* words) {
  Planes planes[WASM_PASSES];
  const int passes = (classes + ANSWERS_A_PASS - 1) / ANSWERS_A_PASS;
  for (int pass = 0; pass < passes; ++pass) count_answers_wasm(rows, n, g, pass * ANSWERS_A_PASS, planes[pass]);
  for (int i = 0; i < WASM_BLOCK; ++i) {
    std::uint64_t packed[3] = {0, 0, 0};
    for (int a = 0; a < passes * ANSWERS_A_PASS && a < 3 * BYTES_A_WORD; ++a) {
      packed[a / BYTES_A_WORD] |= std::uint64_t{planes[a / ANSWERS_A_PASS][a % ANSWERS_A_PASS][i]} << (8 * (a % BYTES_A_WORD));
    }
    for (int w = 0; w < 3; ++w) words[w][g + i] = packed[w];
  }
}

void add_medium_wasm(const RowPointers& rows, int n, int size, int classes, std::uint64_t* low, std::uint64_t* high,
                     std::uint64_t* top) {
  const int blocks_end = size / WASM_BLOCK * WASM_BLOCK;
  std::uint64_t* const words[3] = {low, high, top};
  for (int g = 0; g < blocks_end; g += WASM_BLOCK) add_block_wasm(rows, n, g, classes, words);
  for (std::uint64_t* word : words) std::fill(word + blocks_end, word + size, 0);
  add_medium_plain(rows.data(), n, size, blocks_end, low, high, top);
}
#endif

#if ABGUESS_AVX2_KERNELS

// With AVX2, sixteen guesses at a time whose counters stay in registers
// while the whole set is added: four answers widened to 64 bits, shifted
// into place and added per instruction.
constexpr int GUESS_BLOCK = 16;

__attribute__((target("avx2"))) __m256i widened(__m128i bytes, int quarter) {
  switch (quarter) {
    case 0: return _mm256_cvtepu8_epi64(bytes);
    case 1: return _mm256_cvtepu8_epi64(_mm_srli_si128(bytes, 4));
    case 2: return _mm256_cvtepu8_epi64(_mm_srli_si128(bytes, 8));
    default: return _mm256_cvtepu8_epi64(_mm_srli_si128(bytes, 12));
  }
}

// For games of at most 16 answers, whose counters fit one word.
__attribute__((target("avx2"))) void add_small_avx2(const RowPointers& rows, int n, int size, std::uint64_t* counters,
                                                    std::uint64_t* high) {
  const int blocks_end = size / GUESS_BLOCK * GUESS_BLOCK;
  const __m256i one = _mm256_set1_epi64x(1);
  for (int g = 0; g < blocks_end; g += GUESS_BLOCK) {
    __m256i sum[4] = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
    for (int k = 0; k < n; ++k) {
      const __m128i answers = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + g));
      for (int q = 0; q < 4; ++q) {
        sum[q] = _mm256_add_epi64(sum[q], _mm256_sllv_epi64(one, _mm256_slli_epi64(widened(answers, q), 2)));
      }
    }
    for (int q = 0; q < 4; ++q) _mm256_storeu_si256(reinterpret_cast<__m256i*>(counters + g + 4 * q), sum[q]);
  }
  std::fill(counters + blocks_end, counters + size, 0);
  std::fill(high, high + size, 0);
  add_small_plain(rows.data(), n, size, blocks_end, counters, high);
}

// Eight byte planes (plane c holds the count of answer `first + c` for 32
// guesses) turned into one word per guess, count c in byte c, stored at
// out[0..31].  Unpacking within 128-bit lanes leaves guesses x, x + 1,
// x + 16 and x + 17 in one vector.
__attribute__((target("avx2"))) void store_transposed(const __m256i (&plane)[8], std::uint64_t* out) {
  __m256i pairs[8], quads[8], words[8];
  for (int i = 0; i < 4; ++i) {
    pairs[2 * i] = _mm256_unpacklo_epi8(plane[2 * i], plane[2 * i + 1]);     // guesses 0-7, 16-23
    pairs[2 * i + 1] = _mm256_unpackhi_epi8(plane[2 * i], plane[2 * i + 1]); // guesses 8-15, 24-31
  }
  for (int half = 0; half < 2; ++half) {
    for (int i = 0; i < 2; ++i) {
      const __m256i a = pairs[4 * i + half], b = pairs[4 * i + 2 + half];
      quads[4 * half + 2 * i] = _mm256_unpacklo_epi16(a, b);
      quads[4 * half + 2 * i + 1] = _mm256_unpackhi_epi16(a, b);
    }
  }
  // quads[4h + 2i + k]: counts 4i..4i+3 of guesses 8h + 4k .. 8h + 4k + 3 (and + 16).
  for (int half = 0; half < 2; ++half) {
    for (int k = 0; k < 2; ++k) {
      const __m256i a = quads[4 * half + k], b = quads[4 * half + 2 + k];
      words[4 * half + 2 * k] = _mm256_unpacklo_epi32(a, b);
      words[4 * half + 2 * k + 1] = _mm256_unpackhi_epi32(a, b);
    }
  }
  // words[4h + 2k + j]: guesses 8h + 4k + 2j and the one after (and + 16).
  for (int w = 0; w < 8; ++w) {
    const int first = 2 * w;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + first), _mm256_castsi256_si128(words[w]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 + first), _mm256_extracti128_si256(words[w], 1));
  }
}

// Counts of eight answers, first to first + 7, for 32 guesses at a time: a
// byte counter per guess and answer, one comparison and one subtraction
// per answer and candidate for 32 guesses at once.
__attribute__((target("avx2"))) void count_eight_answers(const RowPointers& rows, int n, int g, int first,
                                                         std::uint64_t* out) {
  __m256i plane[8];
  __m256i answer_of[8];
  for (int c = 0; c < 8; ++c) {
    plane[c] = _mm256_setzero_si256();
    answer_of[c] = _mm256_set1_epi8(static_cast<char>(first + c));
  }
  for (int k = 0; k < n; ++k) {
    const __m256i answers = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k] + g));
    for (int c = 0; c < 8; ++c) plane[c] = _mm256_sub_epi8(plane[c], _mm256_cmpeq_epi8(answers, answer_of[c]));
  }
  store_transposed(plane, out);
}

// With AVX2, 32 guesses at a time: answers 0 to 7 counted into `low`,
// 8 to 15 into `high` and 16 up into `top`, a byte each, up to 255
// candidates; a pass for each word that some answer uses.
__attribute__((target("avx2"))) void add_medium_avx2(const RowPointers& rows, int n, int size, int classes,
                                                     std::uint64_t* low, std::uint64_t* high, std::uint64_t* top) {
  constexpr int BLOCK = 32;
  const int blocks_end = size / BLOCK * BLOCK;
  std::uint64_t* const words[3] = {low, high, top};
  const int words_used = (classes + BYTES_A_WORD - 1) / BYTES_A_WORD;
  for (int g = 0; g < blocks_end; g += BLOCK) {
    for (int w = 0; w < words_used; ++w) count_eight_answers(rows, n, g, BYTES_A_WORD * w, words[w] + g);
  }
  for (int w = 0; w < 3; ++w) std::fill(words[w] + (w < words_used ? blocks_end : 0), words[w] + size, 0);
  add_medium_plain(rows.data(), n, size, blocks_end, low, high, top);
}

// Chosen at run time: the same program runs on processors without AVX2.
bool has_avx2() {
  static const bool supported = __builtin_cpu_supports("avx2") != 0;
  return supported;
}
#endif

// Nonzero 4-bit or 8-bit fields of a word: one bit per nonzero field,
// summed into the top field by a multiplication (at most 14 fields are in
// use, so the sum fits).
int nonzero_nibbles(std::uint64_t x) {
  const std::uint64_t flags = (x | x >> 1 | x >> 2 | x >> 3) & 0x1111111111111111ull;
  return static_cast<int>((flags * 0x1111111111111111ull) >> 60);
}
int nonzero_bytes(std::uint64_t x) {
  x |= x >> 4;
  x |= x >> 2;
  x |= x >> 1;
  return static_cast<int>(((x & 0x0101010101010101ull) * 0x0101010101010101ull) >> 56);
}

}  // namespace

SizeBounds::SizeBounds(const SearchGame& game, Objective objective)
    : max_parts_(game.possible_answers()), largest_(game.size()) {
  table_.assign(static_cast<std::size_t>(max_parts_ + 1) * (largest_ + 1), 0);
  outside_.assign(static_cast<std::size_t>(max_parts_ + 1) * (OUTSIDE_LARGEST + 1), 0);
  for (int parts = 2; parts <= max_parts_; ++parts) {
    for (int size = 0; size <= largest_; ++size) {
      table_[static_cast<std::size_t>(parts) * (largest_ + 1) + size] =
          objective == Objective::Named ? named(size, parts) : guessed(size, parts);
    }
    fill_outside(parts);
  }
}

int SizeBounds::of(int size, int parts) const {
  return table_[static_cast<std::size_t>(std::clamp(parts, 2, max_parts_)) * (largest_ + 1) + size];
}

int SizeBounds::outside(int size, int parts) const {
  if (size > OUTSIDE_LARGEST) return of(size, parts);
  return outside_[static_cast<std::size_t>(std::clamp(parts, 2, max_parts_)) * (OUTSIDE_LARGEST + 1) + size];
}

// The least sum of part bounds over splits into exactly p parts, for p up
// to the parts a guess outside the set can make, by adding one part at a
// time.
void SizeBounds::fill_outside(int parts) {
  const int most = std::min(parts, max_parts_ - 1);
  const int largest = std::min(OUTSIDE_LARGEST, largest_);
  std::vector<int> exactly(largest + 1, UNREACHED);  // into p parts, p = 1 so far
  for (int m = 1; m <= largest; ++m) exactly[m] = of(m, parts);
  std::vector<int> least = exactly;  // into at most p parts
  for (int p = 2; p <= most; ++p) {
    std::vector<int> next(largest + 1, UNREACHED);
    for (int m = p; m <= largest; ++m) {
      for (int size = 1; size < m; ++size) {
        if (exactly[m - size] != UNREACHED) next[m] = std::min(next[m], exactly[m - size] + of(size, parts));
      }
      least[m] = std::min(least[m], next[m]);
    }
    exactly = std::move(next);
  }
  for (int m = 0; m <= OUTSIDE_LARGEST; ++m) {
    const std::size_t at = static_cast<std::size_t>(parts) * (OUTSIDE_LARGEST + 1) + m;
    // A set of one code, or none: nothing to split, nothing to bound.
    outside_[at] = m <= 1 || m > largest ? 0 : m + least[m];
  }
}

// Named: the secrets are the leaves of a tree whose nodes have at most
// `parts` children, each leaf costing its depth.  Least total depth: fill
// each level, turning as few slots into inner nodes as still leave room
// for every secret one level down.
int SizeBounds::named(int size, int parts) {
  if (size <= 1) return 0;
  std::int64_t total = 0, slots = parts, left = size;
  for (int depth = 1;; ++depth) {
    if (left <= slots) return static_cast<int>(total + depth * left);
    const std::int64_t inner = std::min(slots, (left - slots + parts - 2) / (parts - 1));
    total += depth * (slots - inner);
    left -= slots - inner;
    slots = inner * parts;
  }
}

// Guessed: each guess finds at most one secret (the one it names) and leads
// to at most parts - 1 further guesses when it is a candidate, or to at most
// `parts` answers that are not exact when it is not; either way, to at most
// min(parts, possible answers - 1) children.
int SizeBounds::guessed(int size, int parts) const {
  const std::int64_t children = std::min(parts, max_parts_ - 1);
  std::int64_t total = 0, room = 1, left = size;
  for (int depth = 1; left > 0; ++depth) {
    const std::int64_t found = std::min(room, left);
    total += depth * found;
    left -= found;
    room *= children;
  }
  return static_cast<int>(total);
}

SplitScanner::SplitScanner(AnswerRows& rows, Objective objective)
    : rows_(rows), game_(rows.game()), bounds_(rows.game(), objective), exact_(rows.game().exact_class()),
      classes_(rows.game().answer_classes()) {
  // The packed sums of a set of up to 255 codes must fit their fields:
  // every part's bound at most the bound of the whole set as one part.
  if (bounds_.of(std::min(MEDIUM_SET, game_.size()), 2) + MEDIUM_SET >= (1 << 16)) {
    throw std::logic_error("a packed split summary would overflow its fields");
  }
  const int limits = bounds_.max_parts() + 1;
  by_count_.assign(static_cast<std::size_t>(limits) * MAX_ANSWER_CLASSES * COUNTS, 0);
  by_nibble_pair_.assign(static_cast<std::size_t>(limits) * NIBBLE_PAIRS * COUNTS, 0);
  for (int limit = 0; limit < limits; ++limit) {
    for (int answer = 0; answer < classes_; ++answer) {
      for (int count = 0; count < COUNTS; ++count) {
        by_count_[(static_cast<std::size_t>(limit) * MAX_ANSWER_CLASSES + answer) * COUNTS + count] =
            contribution(limit, answer, count);
      }
    }
    for (int pair = 0; pair < NIBBLE_PAIRS; ++pair) {
      for (int byte = 0; byte < COUNTS; ++byte) {
        const int first = 2 * pair, second = 2 * pair + 1;
        std::uint64_t sum = 0;
        if (first < classes_) sum += contribution(limit, first, byte & 15);
        if (second < classes_) sum += contribution(limit, second, byte >> 4);
        by_nibble_pair_[(static_cast<std::size_t>(limit) * NIBBLE_PAIRS + pair) * COUNTS + byte] = sum;
      }
    }
  }
  const auto n = static_cast<std::size_t>(game_.size());
  low_.resize(n);
  high_.resize(n);
  top_.resize(n);
  answers_.resize(n);
}

std::uint64_t SplitScanner::contribution(int parts_limit, int answer, int count) const {
  // No part is empty or larger than the game; the tables still have room
  // for such counts when the game is small.
  if (count == 0 || count > game_.size()) return 0;
  const auto a = static_cast<AnswerClass>(answer);
  const std::uint64_t bound = static_cast<std::uint64_t>(part_bound(count, a, parts_limit));
  const bool is_settled = settled(count, a);
  return bound << LOWER_SHIFT | (is_settled ? bound : 0) << SETTLED_SHIFT |
         std::uint64_t{is_settled ? 0u : 1u} << UNSETTLED_SHIFT | std::uint64_t{1} << PARTS_SHIFT |
         static_cast<std::uint64_t>(count * count) << SPREAD_SHIFT;
}

SplitSummary SplitScanner::unpack(std::uint64_t packed, int n) const {
  SplitSummary summary;
  summary.lower = n + static_cast<int>(field(packed, LOWER_SHIFT, 16));
  summary.settled_cost =
      field(packed, UNSETTLED_SHIFT, 8) == 0 ? n + static_cast<int>(field(packed, SETTLED_SHIFT, 16)) : SplitSummary::UNSETTLED;
  summary.parts = static_cast<int>(field(packed, PARTS_SHIFT, 8));
  summary.spread = static_cast<int>(field(packed, SPREAD_SHIFT, 16));
  return summary;
}

SplitSummary SplitScanner::summarise_counts(const std::array<int, MAX_ANSWER_CLASSES>& counts, int n,
                                            int parts_limit) const {
  SplitSummary summary;
  summary.lower = n;
  summary.settled_cost = n;
  for (int a = 0; a < classes_; ++a) {
    const int count = counts[static_cast<std::size_t>(a)];
    if (count == 0) continue;
    const auto answer = static_cast<AnswerClass>(a);
    const int bound = part_bound(count, answer, parts_limit);
    summary.lower += bound;
    if (summary.settled_cost != SplitSummary::UNSETTLED) {
      summary.settled_cost = settled(count, answer) ? summary.settled_cost + bound : SplitSummary::UNSETTLED;
    }
    ++summary.parts;
    summary.spread += count * count;
  }
  return summary;
}

SplitSummary SplitScanner::summarise(int guess, const CodeIndex* set, int n, int parts_limit) {
  std::array<int, MAX_ANSWER_CLASSES> counts{};
  rows_.answers_to(guess, set, n, answers_.data());
  for (int k = 0; k < n; ++k) ++counts[answers_[static_cast<std::size_t>(k)]];
  return summarise_counts(counts, n, parts_limit);
}

void SplitScanner::scan_small(const RowPointers& rows, int n, int width) {
#if ABGUESS_AVX2_KERNELS
  if (has_avx2() && classes_ <= NIBBLES_A_WORD) {
    add_small_avx2(rows, n, width, low_.data(), high_.data());
    return;
  }
#endif
  std::fill(low_.begin(), low_.begin() + width, 0);
  std::fill(high_.begin(), high_.begin() + width, 0);
  add_small_plain(rows.data(), n, width, 0, low_.data(), high_.data());
}

void SplitScanner::scan_medium(const RowPointers& rows, int n, int width) {
#if ABGUESS_AVX2_KERNELS
  if (has_avx2()) {
    add_medium_avx2(rows, n, width, classes_, low_.data(), high_.data(), top_.data());
    return;
  }
#endif
#if ABGUESS_WASM_KERNELS
  add_medium_wasm(rows, n, width, classes_, low_.data(), high_.data(), top_.data());
  return;
#endif
  std::fill(low_.begin(), low_.begin() + width, 0);
  std::fill(high_.begin(), high_.begin() + width, 0);
  std::fill(top_.begin(), top_.begin() + width, 0);
  add_medium_plain(rows.data(), n, width, 0, low_.data(), high_.data(), top_.data());
}

// The answers of each code of the set to `guesses` alone, a row after
// another: counting a few guesses from their own rows costs less than
// counting every code and reading a few of the counts.
RowPointers SplitScanner::rows_for(const CodeIndex* set, int n, const std::vector<int>& guesses) {
  const RowPointers full(rows_, set, n);
  const std::size_t width = guesses.size();
  compact_.resize(static_cast<std::size_t>(n) * width);
  AnswerClass* out = compact_.data();
  for (int k = 0; k < n; ++k, out += width) {
    const AnswerClass* row = full[k];
    for (std::size_t i = 0; i < width; ++i) out[i] = row[guesses[i]];
  }
  return RowPointers(compact_.data(), n, width);
}

// Each answer's lookup, in use or not: an answer no code gives has a count
// of 0, which contributes nothing.  A fixed count of independent lookups,
// which the compiler unrolls, instead of a loop to classes_: as many as
// four positions have answers, or as many as five have.
template <int PAIRS, bool COMPACT>
void SplitScanner::sum_small(int limit, int n, const std::vector<int>& guesses, std::vector<SplitSummary>& out) const {
  const std::uint64_t* table = &by_nibble_pair_[static_cast<std::size_t>(limit) * NIBBLE_PAIRS * COUNTS];
  for (std::size_t i = 0; i < guesses.size(); ++i) {
    const std::size_t at = COMPACT ? i : static_cast<std::size_t>(guesses[i]);
    const std::uint64_t low = low_[at];
    const std::uint64_t high = high_[at];
    std::uint64_t sum = 0;
#pragma GCC unroll 16
    for (int pair = 0; pair < PAIRS; ++pair) {
      const std::uint64_t word = pair < NIBBLES_A_WORD / 2 ? low : high;
      sum += table[pair * COUNTS + ((word >> (8 * (pair % (NIBBLES_A_WORD / 2)))) & 0xFF)];
    }
    out[i] = unpack(sum, n);
  }
}

template <int ANSWERS, bool COMPACT>
void SplitScanner::sum_medium(int limit, int n, const std::vector<int>& guesses, std::vector<SplitSummary>& out) const {
  const std::uint64_t* table = &by_count_[static_cast<std::size_t>(limit) * MAX_ANSWER_CLASSES * COUNTS];
  for (std::size_t i = 0; i < guesses.size(); ++i) {
    const std::size_t at = COMPACT ? i : static_cast<std::size_t>(guesses[i]);
    const std::uint64_t words[3] = {low_[at], high_[at], top_[at]};
    std::uint64_t sum = 0;
#pragma GCC unroll 32
    for (int a = 0; a < ANSWERS; ++a) sum += table[a * COUNTS + ((words[a / BYTES_A_WORD] >> (8 * (a % BYTES_A_WORD))) & 0xFF)];
    out[i] = unpack(sum, n);
  }
}

int SplitScanner::scan(const CodeIndex* set, int n, int parts_limit, const std::vector<int>& guesses,
                       std::vector<SplitSummary>& out) {
  out.resize(guesses.size());
  int most_parts = 0;
  if (n > MEDIUM_SET) {
    // Few sets are this large, all near the top of the search, each guess
    // counted on its own: a scan can take long enough for a deadline to
    // pass during it.
    const auto check_now_and_then = [this](std::size_t i) {
      if (i % GUESSES_BETWEEN_CHECKS == 0 && interruption_) interruption_();
    };
    std::vector<std::array<int, MAX_ANSWER_CLASSES>> counts(guesses.size());
    for (std::size_t i = 0; i < guesses.size(); ++i) {
      check_now_and_then(i);
      rows_.answers_to(guesses[i], set, n, answers_.data());
      counts[i].fill(0);
      for (int k = 0; k < n; ++k) ++counts[i][answers_[static_cast<std::size_t>(k)]];
      int parts = 0;
      for (const int count : counts[i]) parts += count > 0 ? 1 : 0;
      most_parts = std::max(most_parts, parts);
    }
    const int limit = std::min(parts_limit, most_parts);
    for (std::size_t i = 0; i < guesses.size(); ++i) out[i] = summarise_counts(counts[i], n, limit);
    return most_parts;
  }
  // Counted from rows cut down to the guesses when they are few enough
  // that cutting the rows costs less than the counts skipped.
  const bool compact = guesses.size() * COMPACT_WHEN_OF < static_cast<std::size_t>(game_.size()) * COMPACT_WHEN_UP_TO;
  const RowPointers rows = compact ? rows_for(set, n, guesses) : RowPointers(rows_, set, n);
  const int width = compact ? static_cast<int>(guesses.size()) : game_.size();
  const auto at = [&](std::size_t i) { return compact ? i : static_cast<std::size_t>(guesses[i]); };
  if (n <= SMALL_SET) {
    scan_small(rows, n, width);
    for (std::size_t i = 0; i < guesses.size(); ++i) {
      most_parts = std::max(most_parts, nonzero_nibbles(low_[at(i)]) + nonzero_nibbles(high_[at(i)]));
    }
    const int limit = std::clamp(std::min(parts_limit, most_parts), 0, bounds_.max_parts());
    if (classes_ <= FOUR_POSITIONS_ANSWERS) {
      compact ? sum_small<(FOUR_POSITIONS_ANSWERS + 1) / 2, true>(limit, n, guesses, out)
              : sum_small<(FOUR_POSITIONS_ANSWERS + 1) / 2, false>(limit, n, guesses, out);
    } else {
      compact ? sum_small<NIBBLE_PAIRS, true>(limit, n, guesses, out) : sum_small<NIBBLE_PAIRS, false>(limit, n, guesses, out);
    }
    return most_parts;
  }
  scan_medium(rows, n, width);
  for (std::size_t i = 0; i < guesses.size(); ++i) {
    most_parts = std::max(most_parts, nonzero_bytes(low_[at(i)]) + nonzero_bytes(high_[at(i)]) + nonzero_bytes(top_[at(i)]));
  }
  const int limit = std::clamp(std::min(parts_limit, most_parts), 0, bounds_.max_parts());
  if (classes_ <= FOUR_POSITIONS_ANSWERS) {
    compact ? sum_medium<FOUR_POSITIONS_ANSWERS, true>(limit, n, guesses, out)
            : sum_medium<FOUR_POSITIONS_ANSWERS, false>(limit, n, guesses, out);
  } else {
    compact ? sum_medium<MAX_ANSWER_CLASSES, true>(limit, n, guesses, out)
            : sum_medium<MAX_ANSWER_CLASSES, false>(limit, n, guesses, out);
  }
  return most_parts;
}

}  // namespace abguess

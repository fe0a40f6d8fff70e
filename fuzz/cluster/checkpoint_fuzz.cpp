// Fuzz target: checkpoints as abguess-solve --mpi --checkpoint reads them,
// on arbitrary bytes.
//
// A text is read whole or refused with a reason, never anything else, and
// what is read is written back to the same text: nothing read in part.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cluster/checkpoint.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  abguess::Checkpoint checkpoint;
  try {
    checkpoint = abguess::parse_checkpoint(text);
  } catch (const std::invalid_argument&) {
    return 0;
  }
  if (abguess::checkpoint_text(checkpoint) != text) {
    std::fprintf(stderr, "checkpoint invariant broken: a text read is not the text it writes back\n");
    std::abort();
  }
  return 0;
}

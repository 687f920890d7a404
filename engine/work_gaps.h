// Poisoned gaps between the slices of the engine work array.
//
// In a build with AddressSanitizer (g++ or clang++ -fsanitize=address) SEQNET
// leaves kWorkGap words between the slices it carves and marks them as not
// addressable, so that a routine which runs past the end of its slice (or
// before its start) stops with a "use-after-poison" report instead of
// writing into its neighbour.  In every other build kWorkGap is 0 and the
// calls below do nothing.
#pragma once

#include <cstddef>

#include "core/types.h"

#if defined(__SANITIZE_ADDRESS__)
#define FLOSEQ_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FLOSEQ_ASAN 1
#endif
#endif
#ifndef FLOSEQ_ASAN
#define FLOSEQ_ASAN 0
#endif

#if FLOSEQ_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace floseq {

// Words of one gap.  A word is one of the sanitizer's 8-byte granules, so on
// a work array that starts on a word boundary a gap poisons exactly its own
// words and never part of a slice.
inline constexpr Int kWorkGap = FLOSEQ_ASAN ? 16 : 0;
static_assert(sizeof(Int) == 8);

// Marks the N words from P on as not addressable / addressable again.
inline void poisonWords([[maybe_unused]] Int* P, [[maybe_unused]] Int N) {
#if FLOSEQ_ASAN
  ASAN_POISON_MEMORY_REGION(P, static_cast<std::size_t>(N) * sizeof(Int));
#endif
}
inline void unpoisonWords([[maybe_unused]] Int* P, [[maybe_unused]] Int N) {
#if FLOSEQ_ASAN
  ASAN_UNPOISON_MEMORY_REGION(P, static_cast<std::size_t>(N) * sizeof(Int));
#endif
}

}  // namespace floseq

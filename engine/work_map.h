// Where the engine entry carves the eighteen slices of its work array.
#pragma once

#include "core/types.h"

namespace floseq {

// The slices of the work array, in the order of the work-array map
// (engine/seqnet.cpp): IWORKSLICE(k) is slice k.
inline constexpr Int kSliceIWB1 = 1;
inline constexpr Int kSliceIWGTS = 16;
inline constexpr Int kSliceISTAT = 18;
inline constexpr Int kWorkSlices = 18;

// WORKMP: the first word of every slice of IWORK as SEQNET and SEQNEX carve
// it for a call with the same NBLOCK, NSTREAM, LWORK and IWORK, so that a
// caller may read the slices that keep a meaning after the call: the working
// weights IWGTS (slice 16) and the stream states ISTAT (slice 18, 0 active,
// s > 0 merged into its parallel stream s, -2 cut as a user tear), for every
// stream 1..NSTREAM. Both are set only when NBLOCK >= 2 and NSTREAM >= 1.
//
//   NBLOCK  (in)  Number of blocks of the call.
//   NSTREAM (in)  Number of streams of the call.
//   LWORK   (in)  Words of IWORK, at least 11*NBLOCK + 7*NSTREAM.
//   IWORK   (in)  The work array of the call (only its address is used).
//   IND     (out) Length kWorkSlices + 1. IND(k) is the index (from 1) of
//                 the first word of slice k in IWORK; IND(kWorkSlices + 1)
//                 the first word after the last slice (the spare words).
void WORKMP(const Int& NBLOCK, const Int& NSTREAM, const Int& LWORK, const Int* IWORK, Int* IND);

}  // namespace floseq

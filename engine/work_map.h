// Where the engine entry carves the eighteen slices of its work array.
#pragma once

#include "core/types.h"

namespace floseq {

// The number of slices of the work array (the work-array map,
// engine/seqnet.cpp).
inline constexpr Int kWorkSlices = 18;

// WORKMP: the first word of every slice of IWORK as SEQNET and SEQNEX carve
// it, one slice after another in the order of the work-array map, with the
// sanitizer's gaps between them where the spare words hold them.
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

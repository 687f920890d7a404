// The C route of the comparison run: a network sequenced by floseq_seqnet,
// called from C.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Sequences the network (arrays as floseq_seqnet takes them, PARAM 5 entries)
// with a work array of its exact size and no traces. ORDER (NBLOCK) receives
// the calculation order, IBPOS (NBLOCK+1) the group starts. Returns NGROUP,
// or -1 when the work array could not be allocated or was refused.
int64_t c_route_sequence(int64_t nblock, int64_t nstream, const int64_t* sblk,
                         const int64_t* dblk, const int64_t* iwgt, const int64_t* iparam,
                         int64_t nutear, const int64_t* iutear, int64_t* order, int64_t* ibpos);

#ifdef __cplusplus
}
#endif

#pragma once

#include "core/types.h"

namespace floseq {

// literalMove: the move of TEAREV, done the plain way that its rules read.
// The cluster's successors and feeders are kept as lists of blocks; for
// every candidate place both lists are scanned again to sum the weights
// passed, and the cluster is moved block by block at every step (the
// positions of the whole range are written again each time).  It is slow on
// purpose: it is the statement of what a move does, and TEAREV, with or
// without a move space, must give the same order, positions, gain and
// weight arrays after every call.  The tests and the move fuzzer hold them
// to each other; a change to a rule of the walk is made here first.
//
// Arguments and contract exactly as for TEAREV (tear/move_evaluation.h):
// MODE, X, LO, HI, IWB1, IMAP, IEFRST, IECNT, IELIST, IWB5, IWB6, LPCNT,
// SBLK, DBLK, IWGTS, GAIN.  The scratch arrays are used as follows:
// IWS3 (work) length >= HI-LO+1, the successors of the cluster, in the
//      order in which their weight first became non-zero;
// IWS4 (work) length >= HI-LO+1, the feeders, likewise;
// IWB9, IWB10 (work) one entry per block, 0 on entry and on exit: the
//      outflow and inflow weight of each block, by block number;
// IWB7 (work) length >= HI-LO+1, the copy of the cluster while it moves.
// Blocks of the cluster are dropped from the lists every tenth join.
void literalMove(const Int& MODE, const Int& X, const Int& LO, const Int& HI, Int* IWB1,
                 Int* IMAP, const Int* IEFRST, const Int* IECNT, const Int* IELIST,
                 const Int* IWB5, const Int* IWB6, const Int* LPCNT, const Int* SBLK,
                 const Int* DBLK, const Int* IWGTS, Int* IWS3, Int* IWS4, Int* IWB9,
                 Int* IWB10, Int* IWB7, Int& GAIN);

}  // namespace floseq

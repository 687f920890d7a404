#pragma once

#include "core/types.h"

namespace floseq {

// The gates of the move's accelerations: how much work each may cost before
// it is tried.  They change how fast a move is, never its result.  The tear
// search uses the defaults; the tests and the move fuzzer open every gate
// (openMoveGates), so that the accelerations run wherever they can and are
// compared with the literal move there.
struct MoveTuning {
  // Below this many candidate slots an addition to a place walks the slots
  // from the front; from it on, from whichever end is nearer.
  Int fewSlots = 16;
  // The early stop: an attempt is made only when its look costs at most
  // stopCost times the joins it could save, and a walk is recorded only when
  // its base is at most stopCost times the length of its last run.
  Int stopCost = 16;
  // The stop is switched off for a while when over a sweep's worth of walks
  // it saved less than 1/stopShare of their joins; 0: it is never judged
  // (and a space with room for windows keeps them from the start).
  Int stopShare = 8;
  // An attempt that failed by its bounds alone looks ahead instead of
  // waiting when the front to wait for is at least aheadMin fronts ahead and
  // aheadShare times that distance pays for summing the rest of the range.
  Int aheadMin = 16;
  Int aheadShare = 8;
  // When not null, every walk that stops early adds 1 here.
  Int* stopsMade = nullptr;
};

// Every gate open: the stop tried and recorded at every chance and never
// switched off, the look ahead at every failed attempt it can take, the
// slots walked from the nearer end whenever they can be.
inline MoveTuning openMoveGates() { return MoveTuning{0, 1000000, 0, 0, 1000000, nullptr}; }

// TEAREV: one move of the tear search.  Takes block X of the range LO..HI,
// moves it to one end of the working order IWB1 and carries it back, as the
// head of a cluster of consecutive blocks that grows on the way, to the place
// of lowest tear weight that the walk can reach; returns in GAIN how much
// the tear weight of the range dropped.
//
// Terms.  A stream takes part when both its blocks stand in LO..HI and it is
// listed in the adjacency below; it is a tear when its source stands at or
// after its destination (a stream from a block to itself is always one).  The
// tear weight is the sum of IWGTS over the tears.  The cluster is a run of
// positions v..e that moves as one, keeping its blocks in their order.  For a
// block y outside it, its outflow weight is the weight of the streams from the
// cluster to y (y is a successor), its inflow weight that of the streams from
// y into the cluster (y is a feeder); successors and feeders are listed in the
// order in which their weight first became non-zero.
//
// MODE   (in)  8*r + 2 + d.  d = MODE & 1 is the direction:
//              d = 1, forward walk: X goes to LO first (the blocks before it
//                move one later), then the cluster travels towards HI.  Each
//                step chooses, among the feeders after the cluster, the place
//                right after one of them at which the weight of the feeders
//                passed minus that of the successors passed is largest (the
//                value K of the step); then the cluster slides on to just
//                before the nearest successor beyond that place (beyond its
//                own end when no place was taken), and that successor joins
//                it, unless it stands at HI.  The walk ends when no successor
//                is left ahead.
//              d = 0, backward walk: the mirror image.  X goes to HI, the
//                cluster travels towards LO, places lie right before a
//                successor, the cluster slides to just after the nearest
//                feeder and takes it in, unless it stands at LO.  One
//                asymmetry: while the cluster is X alone at HI, a feeder at
//                HI-1 ends the walk (the cluster may not start at HI), where
//                the forward walk takes in a successor at LO+1.
//              r = (MODE / 8) mod 4 is the tie rule among places of equal
//              value: 0: a place is only taken when its value is above 0,
//              and of equal values the first in list order wins; 1: a value
//              of 0 counts, and of equal values the place nearest to the
//              cluster wins; 2: a value of 0 counts, the farthest wins.
//              (A value 3 acts as 0.)  Bit 1 is always set, bit 2 clear; the
//              tear search passes 2, 3, 10, 11, 18 and 19.
// X      (in)  the block to move; it stands at some position of LO..HI.
// LO, HI (in)  the range of positions, LO <= HI.
// IWB1   (in/out) length >= HI.  The working order: IWB1(q) is the block at
//              position q.  Only LO..HI is read or changed; on exit it holds
//              the same blocks in the new order.
// IMAP   (in/out) one entry per block.  IMAP(IWB1(q)) = q for q = LO..HI on
//              entry, and again on exit; entries of other blocks are not
//              touched.
// IEFRST, IECNT, IELIST (in)  the out-stream adjacency of the range: block b
//              leaves by the streams IELIST(IEFRST(b) .. IEFRST(b)+IECNT(b)-1),
//              exactly the streams that take part and leave b, in decreasing
//              stream number.
// IWB5, IWB6, LPCNT (in)  the in-stream adjacency in the same form: block b
//              is entered by the streams LPCNT(IWB5(b) .. IWB5(b)+IWB6(b)-1).
// SBLK, DBLK (in)  source and destination block of each stream.
// IWGTS  (in)  the weight of each stream; every stream that takes part must
//              weigh 0 or more (the tear search passes 1 or more).
// IWS3   (work) length >= HI-LO+1.  Scratch; on exit it means nothing.
// IWS4   (work) length >= HI-LO+1.  Scratch; on exit it means nothing.
// IWB9   (work) one entry per block, 0 everywhere on entry and again on
//              exit; during the call its first HI-LO+1 entries hold the
//              outflow weights, by place in the walk.
// IWB10  (work) the same for the inflow weights.
// IWB7   (work) length >= HI-LO+1.  Scratch (the copy area of the cluster);
//              on exit it means nothing.
// GAIN   (out) the tear weight of the range before the call minus the tear
//              weight after it, exactly.  Only the first move to the end of
//              the range can lose weight, so GAIN may be negative.
//
// The caller may rely on: GAIN is the exact drop of the tear weight; IWB9 and
// IWB10 are 0 for every block on return; IMAP(IWB1(q)) = q for q = LO..HI
// on return, and the range holds the same blocks.  A forward walk of a block
// without in-streams, and a backward walk of one without out-streams, only
// moves it to LO or to HI.  TEAREV writes nothing to any file, allocates
// nothing and keeps nothing from one call to the next.
void TEAREV(const Int& MODE, const Int& X, const Int& LO, const Int& HI, Int* IWB1, Int* IMAP,
            const Int* IEFRST, const Int* IECNT, const Int* IELIST, const Int* IWB5,
            const Int* IWB6, const Int* LPCNT, const Int* SBLK, const Int* DBLK,
            const Int* IWGTS, Int* IWS3, Int* IWS4, Int* IWB9, Int* IWB10, Int* IWB7,
            Int& GAIN);
// The same with the gates of TUNING (in) in place of the defaults.
void TEAREV(const Int& MODE, const Int& X, const Int& LO, const Int& HI, Int* IWB1, Int* IMAP,
            const Int* IEFRST, const Int* IECNT, const Int* IELIST, const Int* IWB5,
            const Int* IWB6, const Int* LPCNT, const Int* SBLK, const Int* DBLK,
            const Int* IWGTS, Int* IWS3, Int* IWS4, Int* IWB9, Int* IWB10, Int* IWB7,
            Int& GAIN, const MoveTuning& TUNING);

// The tear search's own moves, the same as TEAREV's to the last bit, made
// faster with a move space: a part of the caller's work array that TEARMS
// fills once per range and that the moves of that range share.
//
// What the space holds (its words mean nothing to the caller):
//   - the stream lists of the range packed as (block at the other end,
//     weight) pairs in the order of IELIST and LPCNT, so that joining a block
//     reads one contiguous run;
//   - scratch of the walk under way: the runs of blocks it passed over, its
//     cluster in the order of joining, and its blockers as bits;
//   - for each direction, a record of the last walk of that direction whose
//     last run (the cluster taking in the next block at every step, taking
//     no place and passing over nothing) reached the far end, simulated or
//     proven: where that run began, at each of its steps the values of the
//     places in a window ahead (as many as the room beyond the space's need
//     allows, up to 16) and a bound on those beyond, the blocker weight of
//     each of its blocks, the blocks of its cluster where that run began,
//     and (once the range keeps its windows) the log of what each block of
//     that run added, when it joined, to the blocks ahead of it.  A later
//     walk whose blocks ahead still stand where they stood in the record
//     proves from it, when it can, that the rest of its own walk is such a
//     last run (where the record's bounds do not suffice, by letting the
//     run's blocks join on paper from the log), and stops with the same
//     order, positions and gain (see move_evaluation.cpp);
//   - which positions of the working order still hold the recorded blocks:
//     every move through the space keeps this up to date.
// State between calls therefore lives in the space: it is valid for the
// range, adjacency and weights TEARMS saw, and for a working order that only
// these moves change; after any other change of IWB1 the caller calls TEARMR.
// The early stop is only used when no stream of the range weighs below 0.

// Words a move space needs for NBLOCK blocks and NSTREAM streams:
// 10*NSTREAM + 28*NBLOCK + NBLOCK/64 + 3*(NBLOCK/32) + 2*(NBLOCK/512) + 72,
// and beyond them what room there is for the windows of the records
// (3*(NBLOCK+1) words a place, up to 16).
Int moveSpaceNeed(const Int& NBLOCK, const Int& NSTREAM);

// TEARMS: prepares the move space of the range LO..HI.
//   NBLOCK, NSTREAM (in)  numbers of blocks and streams.
//   LO, HI  (in)  the range.
//   IWB1    (in)  the blocks of the range at LO..HI (in any order).
//   IEFRST, IECNT, IELIST, IWB5, IWB6, LPCNT, SBLK, DBLK, IWGTS (in)  as for
//                 TEAREV: the adjacency of the range and the stream data.
//   LSPACE  (in)  words available at ISPACE; words beyond the need give the
//                 records their windows.
//   ISPACE  (out) LSPACE words: the move space.
//   READY   (out) 1 when LSPACE >= moveSpaceNeed(NBLOCK, NSTREAM) and the
//                 space is ready, 0 otherwise (nothing written).
void TEARMS(const Int& NBLOCK, const Int& NSTREAM, const Int& LO, const Int& HI,
            const Int* IWB1, const Int* IEFRST, const Int* IECNT, const Int* IELIST,
            const Int* IWB5, const Int* IWB6, const Int* LPCNT, const Int* SBLK,
            const Int* DBLK, const Int* IWGTS, const Int& LSPACE, Int* ISPACE, Int& READY);
// The same for moves that will use the gates of TUNING (in); the moves of
// that space must then be made with the same TUNING.
void TEARMS(const Int& NBLOCK, const Int& NSTREAM, const Int& LO, const Int& HI,
            const Int* IWB1, const Int* IEFRST, const Int* IECNT, const Int* IELIST,
            const Int* IWB5, const Int* IWB6, const Int* LPCNT, const Int* SBLK,
            const Int* DBLK, const Int* IWGTS, const Int& LSPACE, Int* ISPACE, Int& READY,
            const MoveTuning& TUNING);

// TEARMR: forgets the records of a ready move space (ISPACE, in/out), for a
// working order that changed other than by the moves.
void TEARMR(Int* ISPACE);

// TEAREV with a ready move space ISPACE (in/out): arguments as for TEAREV
// above, less IELIST, LPCNT, SBLK, DBLK and IWGTS, which the space holds.
// Same order, positions, gain and scratch contract as TEAREV.
void TEAREV(const Int& MODE, const Int& X, const Int& LO, const Int& HI, Int* IWB1, Int* IMAP,
            const Int* IEFRST, const Int* IECNT, const Int* IWB5, const Int* IWB6, Int* IWS3,
            Int* IWS4, Int* IWB9, Int* IWB10, Int* IWB7, Int& GAIN, Int* ISPACE);
// The same with the gates of TUNING (in), the tuning the space was prepared
// with.
void TEAREV(const Int& MODE, const Int& X, const Int& LO, const Int& HI, Int* IWB1, Int* IMAP,
            const Int* IEFRST, const Int* IECNT, const Int* IWB5, const Int* IWB6, Int* IWS3,
            Int* IWS4, Int* IWB9, Int* IWB10, Int* IWB7, Int& GAIN, Int* ISPACE,
            const MoveTuning& TUNING);

}  // namespace floseq

namespace floseq {

// Words of a move space at which every record keeps its widest window:
// moveSpaceNeed(NBLOCK, NSTREAM) and the room for all its window places.
// More words than this buy nothing.
Int moveSpaceOptimal(const Int& NBLOCK, const Int& NSTREAM);

}  // namespace floseq

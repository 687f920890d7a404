// FLOSEQ sequencing engine: the one entry point.
//
// SEQNET orders the blocks of a flowsheet for sequential-modular calculation.
// It splits the blocks into groups (the strongly connected components of the
// stream network), places the groups so that every stream between two groups
// runs forward, and orders the blocks inside each group so that the streams
// that must be torn (guessed and converged by iteration) weigh little.
//
// Conventions.  Every number is a std::int64_t (floseq::Int).  Every argument
// is passed by reference; an array is passed as a pointer to its first
// element, and its entries are numbered from 1 in what follows (so SBLK(1) is
// SBLK[0] in C++).  Blocks are numbered 1..NBLOCK and streams 1..NSTREAM.
// A position p is an index into the order: IORDB(p) is the block calculated
// p-th, and IMAP(b) is the position of block b.  An edge is a stream whose
// two blocks are both present (non-zero); a stream from a block to itself is
// an edge.  The engine allocates nothing, keeps nothing between calls, throws
// nothing and writes only traces to the diagnostics channel IDGCHN.
//
// Arguments, in order:
//
//   NBLOCK  (in)      Number of blocks, >= 0.
//   NSTREAM (in)      Number of streams, >= 0.
//   SBLK    (in)      Length NSTREAM. Source block of each stream, 0 = none.
//   DBLK    (in)      Length NSTREAM. Destination block of each stream, 0 = none.
//   IWGT    (in)      Length NSTREAM. Weight of each stream; the engine works
//                     on a copy. A higher weight makes a stream less likely
//                     to be torn. Inside each group the weights of parallel
//                     streams are summed, then every weight below 20000 is
//                     rescaled together with the number of loops through
//                     the stream (see IPARAM), and every weight w of 20000
//                     or more ("heavy") becomes about w/10000 times the
//                     largest rescaled light weight (w/1000 in a group
//                     without light streams). The command driver reads
//                     weights of at most 8 digits; sums are held at the
//                     64-bit limits, never wrapped.
//   IPARAM  (in)      Length >= 5. init_option (start order of the tear
//                     search, 1..4, default 1), stream_weight (0..100,
//                     default 1), loop_weight (0..100, default 1), max_loop
//                     (bound of the loop enumeration, default 10000; at most
//                     max_loop-1 loops are counted), search (1..9, default 6;
//                     values outside 1..9 act as 5). Other entries unread.
//                     stream_weight and loop_weight set the shares of the
//                     weight and of the loop count in the rescaled weight
//                     (loop_weight 0: about 2.001 times the weight;
//                     stream_weight 0: about 2.001 times the loop count).
//                     A rescaled weight below 1, or above 10**12 (only with
//                     extreme parameters), becomes 1.
//   NUTEAR  (in)      Number of entries of IUTEAR, >= 0.
//   IUTEAR  (in)      Length NUTEAR. Streams the user prefers as tears, by
//                     number. The absolute value of each entry is used;
//                     entries 0 or above NSTREAM are ignored. A user tear
//                     that joins two blocks of one group (of two or more
//                     blocks) is cut out of the group before the search,
//                     together with the streams parallel to it; elsewhere
//                     it has no effect. Like any stream it is a tear only
//                     when the final order leaves its source at or after
//                     its destination.
//   SDNAME  (in)      Length 2*NSTREAM words. Diagnostic name of each stream,
//                     two words per stream; each word holds 4 characters
//                     followed by 4 blanks (floseq::packNameWord). Used only
//                     in traces.
//   BDNAME  (in)      Length NWBNAM*NBLOCK words. Diagnostic name of each
//                     block, the same way; the traces use its first 2 words.
//   NWBNAM  (in)      Words per BDNAME entry, >= 2 (the command driver passes 2).
//   LWORK   (in)      Number of words of IWORK.
//   IWORK   (work)    Length LWORK. Scratch; its content on entry and on
//                     return means nothing to the caller. It needs
//                     11*NBLOCK + 7*NSTREAM words (NWMIN of SEQWRK); the
//                     optimal size NWOPT of SEQWRK opens every fast path.
//                     Words beyond the minimum buy speed and nothing else:
//                     every result is the same at every LWORK from the
//                     minimum on. (Its eighteen slices and their roles: the
//                     work-array map in engine/seqnet.cpp.)
//   ILO     (in)      First position to sequence, 1 <= ILO.
//   IHI     (in)      Last position to sequence, IHI <= NBLOCK.
//   IORDB   (in/out)  Length NBLOCK. On entry an order holding every block
//                     once (the command driver passes 1, 2, ..., NBLOCK).
//                     On exit the calculation order; entries outside
//                     ILO..IHI are unchanged.
//   IMAP    (out)     Length NBLOCK. On exit IMAP(IORDB(p)) = p for every p.
//                     Its content on entry is ignored.
//   NGROUP  (out)     Number of groups. Set it to 0 before the call: it stays
//                     so when NBLOCK < 2 or NSTREAM < 1.
//   IBPOS   (in/out)  Room for NBLOCK+1 entries. On exit IBPOS(g) is the
//                     first position of group g, g = 1..NGROUP, and
//                     IBPOS(NGROUP+1) = IHI+1. Set IBPOS(1) = 1 before the
//                     call: it stays so when NBLOCK < 2 or NSTREAM < 1.
//                     Entries past NGROUP+1 hold what the partition left
//                     there.
//   IDGCHN  (in)      Diagnostics channel (floseq::attachChannel); traces
//                     are written there according to IDIAG.
//   IDIAG   (in)      Diagnostic level: 0 or below no trace; 1..6 only the
//                     trace of tears put back as redundant; 7..8 also the
//                     best order of every search; 9 also the stream table
//                     and every pass of every search. A "BAD - JK =" line
//                     (a move that made the tears heavier) is written at
//                     every level.
//   NWNEED  (out)     0 when IWORK sufficed; otherwise 11*NBLOCK + 7*NSTREAM,
//                     the number of words needed, or the largest Int when
//                     that sum does not fit 64 bits (workNeed,
//                     engine/work_need.h): then no IWORK can suffice.
//
// When IWORK is too small, NWNEED receives the size needed and nothing else
// is touched. Otherwise, on return with NWNEED = 0 the caller may rely on:
//   1. IORDB(ILO..IHI) holds the blocks it held on entry, in calculation
//      order; the entries outside the range are unchanged.
//   2. IMAP(IORDB(p)) = p for every position p = 1..NBLOCK.
//   3. If NBLOCK >= 2, NSTREAM >= 1 and ILO <= IHI: NGROUP >= 1 and
//      ILO = IBPOS(1) < IBPOS(2) < ... < IBPOS(NGROUP+1) = IHI+1.
//   4. Every edge whose two blocks lie in different groups runs from the
//      earlier group to the later one.
//   5. Each group holds exactly the blocks of one strongly connected
//      component of the network of edges over the range; a group of one
//      block may still carry an edge from that block to itself.
//   6. The tear streams of a group are the edges whose source stands at or
//      after their destination in IORDB (a stream from a block to itself is
//      always one); the order inside each group keeps their weight low.
//
// Preconditions, not checked: every non-zero SBLK and DBLK entry lies in
// 1..NBLOCK, IORDB holds every block once, 1 <= ILO and IHI <= NBLOCK.
#pragma once

#include "core/stop.h"
#include "core/types.h"
#include "engine/group_driver.h"

namespace floseq {

// SEQWRK: the sizes of SEQNET's work array for a network of NBLOCK blocks
// and NSTREAM streams, for a caller that allocates it (the workspace query).
//
//   NBLOCK  (in)   Number of blocks, >= 0.
//   NSTREAM (in)   Number of streams, >= 0.
//   NWMIN   (out)  The minimum, 11*NBLOCK + 7*NSTREAM: the words SEQNET
//                  needs, and answers in NWNEED when LWORK is below them
//                  (the largest Int when that does not fit, as workNeed).
//   NWOPT   (out)  The optimal size, >= NWMIN: with LWORK >= NWOPT every
//                  fast path of the engine is open (the tear search's move
//                  space with its widest windows, and the stream index that
//                  makes the work of every group grow with the group, not
//                  with the network). Words beyond the minimum buy speed
//                  and nothing else: SEQNET returns the same results, and
//                  writes the same traces, at every LWORK >= NWMIN; words
//                  beyond NWOPT are not used. About 89*NBLOCK + 19*NSTREAM
//                  words (a build with AddressSanitizer adds the 304 words
//                  of its guard gaps); the largest Int when the minimum is
//                  above a sixteenth of the 64-bit range.
//
// SEQWRK touches nothing else and keeps nothing.
void SEQWRK(const Int& NBLOCK, const Int& NSTREAM, Int& NWMIN, Int& NWOPT);

void SEQNET(const Int& NBLOCK, const Int& NSTREAM, const Int* SBLK, const Int* DBLK,
            const Int* IWGT, const Int* IPARAM, const Int& NUTEAR, const Int* IUTEAR,
            const Int* SDNAME, const Int* BDNAME, const Int& NWBNAM, const Int& LWORK,
            Int* IWORK, const Int& ILO, const Int& IHI, Int* IORDB, Int* IMAP, Int& NGROUP,
            Int* IBPOS, const Int& IDGCHN, const Int& IDIAG, Int& NWNEED);

// SEQNEX: SEQNET with a hook after the tear search of every range.
//
// The first 22 arguments are those of SEQNET, in the same order and with the
// same meaning; SEQNET(...) is SEQNEX(..., nullptr, nullptr).
//
//   HOOK    (in)     nullptr, or the routine the group driver calls after
//                    each call of the tear search, with the range just
//                    searched (TEARHK, engine/group_driver.h). It may put the
//                    blocks of that range in another order.
//   HOOKCX  (in)     Context word handed to HOOK unchanged.
//   GHOOK   (in)     Optional: nullptr (the default), or the routine the group
//                    driver calls for every group of two or more blocks once
//                    its working weights are final (GRPHK,
//                    engine/group_driver.h). It only looks.
//   GHOOKCX (in)     Context word handed to GHOOK unchanged.
//
// Everything SEQNET guarantees on return holds as well, with the order
// inside each range being the one HOOK left.
void SEQNEX(const Int& NBLOCK, const Int& NSTREAM, const Int* SBLK, const Int* DBLK,
            const Int* IWGT, const Int* IPARAM, const Int& NUTEAR, const Int* IUTEAR,
            const Int* SDNAME, const Int* BDNAME, const Int& NWBNAM, const Int& LWORK,
            Int* IWORK, const Int& ILO, const Int& IHI, Int* IORDB, Int* IMAP, Int& NGROUP,
            Int* IBPOS, const Int& IDGCHN, const Int& IDIAG, Int& NWNEED, TEARHK HOOK,
            void* HOOKCX, GRPHK GHOOK = nullptr, void* GHOOKCX = nullptr);

// SEQNEX with a stop request: the same run, which its caller may stop early.
//
// The first 24 arguments are those of SEQNEX above.
//
//   STOP    (in)     nullptr, or the routine asked whether to stop (STOPPL,
//                    core/stop.h), on this thread, at the run's checkpoints:
//                    at every loop the loop count finds, at every move of
//                    the tear search and between ranges (so a stop is seen
//                    within one move).  With nullptr the stop cell the
//                    calling thread already has (runStop), if any, is asked.
//   STOPCX  (in)     Context word handed to STOP.
//   ISTOPD  (out)    0: the run went to its end, and everything SEQNET
//                    guarantees holds.  1: it was stopped (HOOK is not called
//                    after that); IORDB still holds every block once with
//                    IMAP their positions, and the groups in NGROUP and IBPOS
//                    are those of the network when NWNEED is 0, but the
//                    order inside them is not a result.
void SEQNEX(const Int& NBLOCK, const Int& NSTREAM, const Int* SBLK, const Int* DBLK,
            const Int* IWGT, const Int* IPARAM, const Int& NUTEAR, const Int* IUTEAR,
            const Int* SDNAME, const Int* BDNAME, const Int& NWBNAM, const Int& LWORK,
            Int* IWORK, const Int& ILO, const Int& IHI, Int* IORDB, Int* IMAP, Int& NGROUP,
            Int* IBPOS, const Int& IDGCHN, const Int& IDIAG, Int& NWNEED, TEARHK HOOK,
            void* HOOKCX, STOPPL STOP, void* STOPCX, Int& ISTOPD);

}  // namespace floseq

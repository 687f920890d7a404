/* The floseq sequencing engine for C, Fortran (bind(C)), C#, Julia, Python
 * ctypes and any other language that can call C.
 *
 *   #include <floseq/seqnet.h>
 *
 * floseq_seqnet orders the blocks of a flowsheet for sequential-modular
 * calculation: it splits the blocks into groups (the strongly connected
 * components of the stream network), places the groups so that every stream
 * between two groups runs forward, and orders the blocks inside each group so
 * that the streams that must be torn weigh little.
 *
 * Conventions. Every argument is a pointer: to one int64_t for a number, to
 * the first element for an array (Fortran: INTEGER(C_INT64_T), passed by
 * reference). Array entries are numbered from 1 below, so SBLK(1) is sblk[0]
 * in C. Blocks are numbered 1..NBLOCK and streams 1..NSTREAM; block number 0
 * means that a stream has no block at that end. A position p indexes the
 * order: IORDB(p) is the block calculated p-th, IMAP(b) the position of block
 * b. The engine allocates nothing, keeps nothing between calls, calls no
 * callback and may be called from several threads at once on different
 * arrays.
 *
 *   nblock  (in)     Number of blocks, >= 0.
 *   nstream (in)     Number of streams, >= 0.
 *   sblk    (in)     NSTREAM. Source block of each stream, 0 = none.
 *   dblk    (in)     NSTREAM. Destination block of each stream, 0 = none.
 *   iwgt    (in)     NSTREAM. Weight of each stream: higher, less likely torn.
 *   iparam  (in)     5 entries: init_option (1..4, default 1), stream_weight
 *                    (0..100, default 1), loop_weight (0..100, default 1),
 *                    max_loop (>= 0, default 10000), search (1..9, default 6).
 *   nutear  (in)     Number of entries of IUTEAR, >= 0.
 *   iutear  (in)     NUTEAR. Streams preferred as tears, by number (entries
 *                    0 or above NSTREAM are ignored).
 *   sdname  (in)     2*NSTREAM words. Diagnostic name of each stream for the
 *                    traces: two 8-byte words, each holding 4 characters
 *                    followed by 4 blanks in memory order. All-blank words
 *                    (0x2020202020202020) do when no traces are wanted.
 *   bdname  (in)     NWBNAM*NBLOCK words. Diagnostic name of each block, the
 *                    same way.
 *   nwbnam  (in)     Words per BDNAME entry, >= 2 (pass 2).
 *   lwork   (in)     Number of words of IWORK.
 *   iwork   (work)   LWORK words of scratch; 11*NBLOCK + 7*NSTREAM suffice.
 *   ilo     (in)     First position to sequence, >= 1 (pass 1).
 *   ihi     (in)     Last position to sequence, <= NBLOCK (pass NBLOCK).
 *   iordb   (in/out) NBLOCK. On entry every block once (pass 1, 2, ...,
 *                    NBLOCK); on exit the calculation order.
 *   imap    (out)    NBLOCK. On exit IMAP(IORDB(p)) = p.
 *   ngroup  (out)    Number of groups. Set it to 0 before the call: it stays
 *                    0 when NBLOCK < 2 or NSTREAM < 1.
 *   ibpos   (in/out) Room for NBLOCK+1 entries. Set IBPOS(1) = 1 before the
 *                    call. On exit IBPOS(g) is the first position of group g
 *                    and IBPOS(NGROUP+1) = IHI+1.
 *   idgchn  (in)     Diagnostics channel of the traces: 0 standard error, 6
 *                    standard output, any other number writes nothing.
 *   idiag   (in)     Diagnostic level: 0 no traces, 1..9 more and more. (A
 *                    move that made the tears heavier is traced at every
 *                    level.)
 *   nwneed  (out)    0 when IWORK sufficed; otherwise 11*NBLOCK + 7*NSTREAM,
 *                    and nothing else was touched.
 *
 * The tear streams of group g are the streams with both blocks whose source
 * stands at or after their destination and inside IBPOS(g)..IBPOS(g+1)-1.
 *
 * Not checked: every non-zero SBLK and DBLK entry lies in 1..NBLOCK, IORDB
 * holds every block once, 1 <= ILO and IHI <= NBLOCK.
 */
#ifndef FLOSEQ_SEQNET_H
#define FLOSEQ_SEQNET_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void floseq_seqnet(const int64_t* nblock, const int64_t* nstream, const int64_t* sblk,
                   const int64_t* dblk, const int64_t* iwgt, const int64_t* iparam,
                   const int64_t* nutear, const int64_t* iutear, const int64_t* sdname,
                   const int64_t* bdname, const int64_t* nwbnam, const int64_t* lwork,
                   int64_t* iwork, const int64_t* ilo, const int64_t* ihi, int64_t* iordb,
                   int64_t* imap, int64_t* ngroup, int64_t* ibpos, const int64_t* idgchn,
                   const int64_t* idiag, int64_t* nwneed);

#ifdef __cplusplus
}
#endif

#endif

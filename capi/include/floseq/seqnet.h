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
 *   iwork   (work)   LWORK words of scratch; 11*NBLOCK + 7*NSTREAM suffice,
 *                    and floseq_seqnet_work answers the optimal size, at
 *                    which every fast path is open. Words beyond the minimum
 *                    buy speed and nothing else.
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
 *   nwneed  (out)    0 on success; the words IWORK needs when the return
 *                    value is -12, INT64_MAX when it is -1 or -2 for a work
 *                    need that does not fit 64 bits (see below).
 *
 * The tear streams of group g are the streams with both blocks whose source
 * stands at or after their destination and inside IBPOS(g)..IBPOS(g+1)-1.
 *
 * Return value (INFO), as in LAPACK:
 *    0   success: the arrays hold the result, NWNEED is 0.
 *   -i   argument i (1..22, in the order above) is bad; the engine was not
 *        called and nothing but NWNEED (for -1, -2 and -12) was written
 *        (IWORK may have been used as scratch). Argument i is bad when it
 *        is a null pointer where the call must read or write (a number, or
 *        an array of more than 0 entries: SDNAME when NSTREAM > 0, BDNAME,
 *        IORDB and IMAP when NBLOCK > 0, IWORK when 11*NBLOCK + 7*NSTREAM >
 *        0; IBPOS always), or when its value is out of range:
 *          -1, -2, -7  NBLOCK, NSTREAM, NUTEAR below 0;
 *          -3, -4      an SBLK or DBLK entry outside 0..NBLOCK;
 *          -11         NWBNAM below 2;
 *          -12         LWORK below 0, or below 11*NBLOCK + 7*NSTREAM: then
 *                      NWNEED receives that number;
 *          -14         ILO below 1 or above NBLOCK+1;
 *          -15         IHI above NBLOCK or below ILO-1;
 *          -16         IORDB does not hold every block 1..NBLOCK once.
 *        When 11*NBLOCK + 7*NSTREAM is INT64_MAX or more, no work array
 *        can do: -1 when 11*NBLOCK alone does not fit, otherwise -2, with
 *        NWNEED = INT64_MAX (the sum is never wrapped). The checks run in
 *        argument order on the null pointers and the numbers, then on the
 *        work need (-1, -2, -12), then on the entries of SBLK, DBLK and
 *        IORDB (-3, -4, -16); the first that fails is returned.
 *
 * Not checked: IBPOS has room for NBLOCK+1 entries, every array is as long
 * as given above, IPARAM has 5 entries.
 *
 * floseq_version returns the version of floseq, as "floseq --version" shows
 * it ("1.0.0"), in static storage.
 */
#ifndef FLOSEQ_SEQNET_H
#define FLOSEQ_SEQNET_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int64_t floseq_seqnet(const int64_t* nblock, const int64_t* nstream, const int64_t* sblk,
                      const int64_t* dblk, const int64_t* iwgt, const int64_t* iparam,
                      const int64_t* nutear, const int64_t* iutear, const int64_t* sdname,
                      const int64_t* bdname, const int64_t* nwbnam, const int64_t* lwork,
                      int64_t* iwork, const int64_t* ilo, const int64_t* ihi, int64_t* iordb,
                      int64_t* imap, int64_t* ngroup, int64_t* ibpos, const int64_t* idgchn,
                      const int64_t* idiag, int64_t* nwneed);

const char* floseq_version(void);

/* floseq_seqnet_work: the sizes of the work array of floseq_seqnet for a
 * network of NBLOCK blocks and NSTREAM streams, for a caller that allocates
 * it (ask first, then allocate NWOPT words).
 *
 *   nblock  (in)   Number of blocks, >= 0.
 *   nstream (in)   Number of streams, >= 0.
 *   nwmin   (out)  The minimum, 11*NBLOCK + 7*NSTREAM: what floseq_seqnet
 *                  needs, and answers in NWNEED when LWORK is below it;
 *                  INT64_MAX when that does not fit 64 bits.
 *   nwopt   (out)  The optimal size, >= NWMIN (about 89*NBLOCK +
 *                  19*NSTREAM): with LWORK >= NWOPT every fast path of the
 *                  engine is open. Words beyond the minimum buy speed and
 *                  nothing else: the results are the same at every LWORK
 *                  from NWMIN on, and words beyond NWOPT are not used.
 *                  INT64_MAX when NWMIN is above INT64_MAX / 16.
 *
 * Return value, as floseq_seqnet's: 0, or -i when argument i is a null
 * pointer or (i = 1, 2) a count below 0; nothing is written then.
 */
int64_t floseq_seqnet_work(const int64_t* nblock, const int64_t* nstream, int64_t* nwmin,
                           int64_t* nwopt);

#ifdef __cplusplus
}
#endif

#endif

/* kelvoUtils/primer3parser.h - event-driven reader of primer3 results: the
 * report of the EMBOSS front ends (eprimer32 and the older eprimer3, also
 * its cloning-primer variant) and the boulder-IO records that primer3_core
 * writes.
 *
 * Per template the parser calls sequence, then per primer pair product,
 * forward, reverse and (when an internal oligo was picked) internal.
 * Coordinates are 1-based and inclusive; start <= end on both strands.
 *
 *   #include <kelvoUtils.h>
 *   #include <stdio.h>
 *
 *   static int onSequence(const char *name) { printf("%s\n", name); return 1; }
 *   static int onForward(int start, int end, const char *oligo, float gc, float tm) {
 *     printf("  forward %d..%d %s (GC %.1f%%, Tm %.1f)\n", start, end, oligo, gc, tm);
 *     return 1;
 *   }
 *
 *   int main(int argc, char **argv) {
 *     LineStream ls = ls_createFromFile(argc > 1 ? argv[1] : "-");
 *     if (ls == NULL) return 1;
 *     pr3p_init();
 *     pr3p_register_sequence(onSequence);
 *     pr3p_register_forward(onForward);
 *     pr3p_run(ls);
 *     ls_destroy(ls);
 *     return 0;
 *   }
 *
 * Strings handed to callbacks are valid only during the call. Registrations
 * are module-wide: one run at a time.
 */
#ifndef KELVOUTILS_PRIMER3PARSER_H
#define KELVOUTILS_PRIMER3PARSER_H

#include "api.h"
#include "linestream.h"

KELVO_BEGIN_DECLS

typedef int (*Pr3pSequenceFunc)(const char *sequenceName);
/* pair: 1 for the best pair, 2 for the next, ... */
typedef int (*Pr3pProductFunc)(int pair, int productSize);
typedef int (*Pr3pOligoFunc)(int start, int end, const char *oligo, float gcPercent,
                             float meltingTemperature);

/* Removes the five registrations. */
KELVO_API void pr3p_init(void);

/* One registration per event; registering again replaces the function,
 * registering NULL removes it. */

/* The results of a template begin. */
KELVO_API void pr3p_register_sequence(Pr3pSequenceFunc f);
/* A primer pair and the size of its product. */
KELVO_API void pr3p_register_product(Pr3pProductFunc f);
/* The forward (left) primer of the pair. */
KELVO_API void pr3p_register_forward(Pr3pOligoFunc f);
/* The reverse (right) primer; its coordinates are on the forward strand. */
KELVO_API void pr3p_register_reverse(Pr3pOligoFunc f);
/* The internal (hybridisation) oligo. */
KELVO_API void pr3p_register_internal(Pr3pOligoFunc f);

/* Parses the stream to its end. After a callback has returned 0 no further
 * callback is called. A malformed primer or product line stops the run with
 * "primer3parser: format error on line <text>". Always returns NULL. */
KELVO_API void *pr3p_run(LineStream stream);

KELVO_END_DECLS

#endif

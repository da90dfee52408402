/* kelvoUtils/genewiseparser.h - event-driven reader of the alignment that
 * GeneWise writes for a protein against genomic DNA: the exons and introns
 * of the predicted gene, in alignment order.
 *
 *   #include <kelvoUtils.h>
 *   #include <stdio.h>
 *
 *   static int onExon(const char *protein, int pStart, int pEnd, const char *translated,
 *                     int identical, const char *dna, int phase, int dnaStart, int dnaEnd,
 *                     const char *frameshifts) {
 *     printf("exon %d..%d codes for %d..%d (%d identical)\n", dnaStart, dnaEnd, pStart, pEnd,
 *            identical);
 *     return 1;
 *   }
 *   static int onIntron(int start, int end, const char *splice1, const char *splice2) {
 *     printf("intron %d..%d\n", start, end);
 *     return 1;
 *   }
 *
 *   int main(int argc, char **argv) {
 *     LineStream ls = ls_createFromFile(argc > 1 ? argv[1] : "-");
 *     if (ls == NULL) return 1;
 *     wp_init(1);  // 1-based DNA coordinates
 *     wp_register_exon(onExon);
 *     wp_register_intron(onIntron);
 *     wp_run(ls);
 *     ls_destroy(ls);
 *     return 0;
 *   }
 *
 * Every alignment of the report is read in turn: a report of -both holds one
 * per strand, the local algorithm (623L) one per matching stretch; each
 * gives its exons (and the introns between them) on its own.
 *
 * DNA coordinates are the report's positions minus one plus the offset given
 * to wp_init (offset 1: 1-based positions, offset 0: 0-based). On the reverse
 * strand a start is greater than its end. Strings handed to callbacks are
 * valid only during the call. Registrations are module-wide: one run at a
 * time.
 */
#ifndef KELVOUTILS_GENEWISEPARSER_H
#define KELVOUTILS_GENEWISEPARSER_H

#include "api.h"
#include "linestream.h"

KELVO_BEGIN_DECLS

/* One exon: the protein residues it covers and their positions, the residues
 * of its translation ('X' for a frameshifted codon), how many of them equal
 * the protein's, its DNA (upper- or lower-case as reported, 'N' for bases
 * added at frameshifts), the phase of the intron before it (0 for the first
 * exon), its DNA coordinates and notes on the frameshifts in it ("" without;
 * else entries such as "123=N:123+NN:", positions counted in the exon DNA of
 * the gene from 2). */
typedef int (*WpExonFunc)(const char *proteinSegment, int proteinStart, int proteinEnd,
                          const char *translatedSegment, int identical, const char *exonDna,
                          int phase, int dnaStart, int dnaEnd, const char *frameshifts);
/* One intron: DNA coordinates and the residues coded by the codon that it
 * splits, before and after it ("" for an intron between codons). */
typedef int (*WpIntronFunc)(int dnaStart, int dnaEnd, const char *splice1, const char *splice2);

/* Removes both registrations and sets the offset added to DNA coordinates. */
KELVO_API void wp_init(int offset);
/* One registration per event; registering NULL removes the function. */
KELVO_API void wp_register_exon(WpExonFunc f);
KELVO_API void wp_register_intron(WpIntronFunc f);
/* Parses the stream to its end or until a callback returns 0. Returns the
 * last callback's result (1 when none was called), 0 on a malformed
 * alignment (reported with die()). */
KELVO_API int wp_run(LineStream stream);

KELVO_END_DECLS

#endif

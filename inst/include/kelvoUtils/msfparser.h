/* kelvoUtils/msfparser.h - reader of multiple alignments in MSF (GCG) or
 * CLUSTAL format, delivered at once when the input ends.
 *
 *   #include <kelvoUtils.h>
 *   #include <stdio.h>
 *
 *   static int onAlignment(int isNucleotide, int count, char **names, char **seqs) {
 *     for (int i = 0; i < count; i++)
 *       printf("%s %s\n", names[i], seqs[i]);
 *     return 1;
 *   }
 *
 *   int main(int argc, char **argv) {
 *     LineStream ls = ls_createFromFile(argc > 1 ? argv[1] : "-");
 *     if (ls == NULL) return 1;
 *     msfp_init();
 *     msfp_register_seq(onAlignment);
 *     msfp_run(ls);
 *     ls_destroy(ls);
 *     return 0;
 *   }
 *
 * The sequences keep their gap characters ('-', '.', '~') and stop codons
 * ('*'); blanks and position numbers are dropped. The arrays and strings
 * belong to the parser and are valid only during the call.
 */
#ifndef KELVOUTILS_MSFPARSER_H
#define KELVOUTILS_MSFPARSER_H

#include "api.h"
#include "linestream.h"

KELVO_BEGIN_DECLS

/* isNucleotide: 1 for nucleotides, 0 for proteins - MSF: from the header's
 * "Type:" (1 when it has none); CLUSTAL: 0 when one sequence looks like a
 * protein. names and sequences hold count entries, MSF in header order,
 * CLUSTAL in order of first appearance. */
typedef int (*MsfpSeqFunc)(int isNucleotide, int count, char **names, char **sequences);

/* Removes the registration. */
KELVO_API void msfp_init(void);
/* The whole alignment; registering NULL removes the function. */
KELVO_API void msfp_register_seq(MsfpSeqFunc f);
/* Reads the stream to its end and calls the function once. Returns its
 * result; 0 without a registered function. */
KELVO_API int msfp_run(LineStream stream);

KELVO_END_DECLS

#endif

/* kelvoUtils/sequtil.h - small tools for DNA and protein sequences held as
 * plain zero-terminated strings: complementing, IUPAC codes, translation,
 * EMBL/FASTA/GCG output, masses, hydrophobicity, BLOSUM62, sequence type and
 * identifier helpers.
 *
 *   #include <kelvoUtils.h>
 *
 *   int main(void) {
 *     char dna[] = "atgaaatag";
 *     printf("%s\n", su_translateSeq(dna));        // MK*
 *     su_revcomp(dna);                              // ctatttcat
 *     char *codes = su_translateCodonAmbig("ytn");  // "LF", caller owns it
 *     hlr_free(codes);
 *     su_printSeqFasta(stdout, "seq1", dna);
 *     if (su_rangeAc_set("AB000123-AB000125")) {
 *       char *ac;
 *       while ((ac = su_rangeAc_next()) != NULL) puts(ac);
 *     }
 *     return 0;
 *   }
 *
 * Buffers: a function documented as returning "module text" returns its own
 * buffer, valid until the next call of the same function; copy what you keep.
 * su_GCGtimeStamp and su_printSeqGCG share one time-stamp buffer. Null
 * pointer arguments are refused through die() with the function's null,
 * zero or blank result.
 */
#ifndef KELVOUTILS_SEQUTIL_H
#define KELVOUTILS_SEQUTIL_H

#include <stdio.h>

#include "api.h"
#include "array.h"

KELVO_BEGIN_DECLS

/* Complement of one base or IUPAC code (case kept; '.', '-', ' ', '*' map to
 * themselves). Anything else fails with "complement: cannot complement base
 * %c" and gives '\0'. */
KELVO_API char su_complement(char base);
/* Replaces seq in place by its reverse complement. Every character is
 * checked first: on a character without complement the call fails as
 * su_complement does and seq is left unchanged. */
KELVO_API void su_revcomp(char *seq);
/* The bases an IUPAC code stands for ("ACGT" for N, " " for a blank, "" for
 * anything that is no code). Case-insensitive; constant text. */
KELVO_API const char *su_iupac2alleles(char code);

/* EMBL "SQ" block: base counts, then 60 residues a line after five blanks. */
KELVO_API void su_printSeq(FILE *out, const char *seq);
/* FASTA text (">name" line unless name is null, then lines of 50 residues)
 * in module text. */
KELVO_API char *su_seqBufferFasta(const char *name, const char *seq);
/* Writes the text of su_seqBufferFasta to out. */
KELVO_API void su_printSeqFasta(FILE *out, const char *name, const char *seq);
/* GCG single-sequence body: header line with length, time stamp, type (N if
 * isNuc is non-zero, else P) and checksum, then numbered lines of 50 residues
 * in blocks of 10. */
KELVO_API void su_printSeqGCG(FILE *out, const char *name, const char *seq, int isNuc);
/* Current local time as "%B %d, %Y  %H:%M" in the shared time-stamp buffer. */
KELVO_API char *su_GCGtimeStamp(void);
/* GCG checksum, 0 to 9999 (0 for the empty sequence); reduced as it goes, so
 * defined for sequences of any length. */
KELVO_API int su_GCGcheckSum(const char *seq);

/* Molecular weight in daltons: water plus the average residue masses. A
 * character that is no letter is skipped with a warning buffer entry under
 * "calcMW". */
KELVO_API double su_calcMW(const char *protein);
/* Goldman-Engelman-Steitz and Kyte-Doolittle values; 0.0 for non-letters. */
KELVO_API double su_getGEShydrophobicity(char aa);
KELVO_API double su_getKDhydrophobicity(char aa);
/* Mean Kyte-Doolittle value over the letters (others skipped with a warning
 * buffer entry under "calcAvgKDhydrophobicity"); NaN without letters. */
KELVO_API double su_calcAvgKDhydrophobicity(const char *protein);

/* One amino-acid letter for the codon at codon[0..2] (u counts as t, IUPAC
 * codes are accepted where the standard code allows; 'X' otherwise). Reading
 * stops at a zero byte: a codon cut short keeps only the rules that its
 * bases decide (two bases such as "gc" give 'A'). */
KELVO_API char su_translateCodon(const char *codon);
/* Every amino-acid letter the (ambiguous) codon can stand for, in
 * enumeration order without repeats. A new string: the caller releases it
 * with hlr_free. Unknown characters, and positions missing because the text
 * ends early, stand for any base. */
KELVO_API char *su_translateCodonAmbig(const char *codon);
/* Translation of the first reading frame, including a final incomplete codon
 * ('X' or the letter its two bases decide); module text. */
KELVO_API char *su_translateSeq(const char *dna);
/* "Ala", "Cys", ... or "Unk"; constant text. */
KELVO_API const char *su_threeLetterAA(char aa);

/* 'N' for a nucleotide sequence, 'P' for a protein, ' ' for the empty one. */
KELVO_API char su_getSeqType(const char *seq);
/* "userseq:<base name up to its first dot>" in module text. */
KELVO_API char *su_fileName2userseqName(const char *fileName);
/* EC numbers (words with exactly three dots, such as 1.1.1.1 or 3.4.-.-)
 * that follow the first "(EC" of a description, up to a word starting with
 * "[incl". The description is lower-cased in place and cut into words (zero
 * bytes at the separators). Returns a module-owned Texta, valid until the
 * next call (do not destroy it or its strings), or NULL when there is no
 * "(ec" or no number. */
KELVO_API Texta su_ecExtract(char *description);
/* BLOSUM62 score of two residues (case-insensitive); unknown residues warn
 * "blosum62: did not find a score for %c or %c" and score 0. */
KELVO_API int su_blosum62(char a, char b);
/* 1 for an entry name such as P53_HUMAN (an optional "db:" prefix is
 * skipped), 0 for an accession-based one; an identifier without '_' fails
 * with "isSwissprotID: _ expected in %s" and gives 0. */
KELVO_API int su_isSwissprotID(const char *id);

/* Starts a range of accessions "AB000123-AB000125" or a single accession.
 * Returns 1, or 0 with a warning buffer entry under "rangeAc_set" (the range
 * is then empty). */
KELVO_API int su_rangeAc_set(const char *range);
/* Next accession of the range in module text, or NULL at the end. */
KELVO_API char *su_rangeAc_next(void);

KELVO_END_DECLS

#endif

/* kelvoUtils/chem.h - compound numbers, SD-file records and InChI strings.
 *
 *   #include <kelvoUtils.h>
 *   #include <stdio.h>
 *
 *   int main(void) {
 *     printf("%s\n", chem_zxnoNormalize("12-3456/001", NULL));  // ZX0123456-001-000
 *
 *     LineStream ls = ls_createFromFile("compounds.sdf");
 *     if (!ls) return 1;
 *     chem_sd_blockInit(ls);
 *     char *record;
 *     while ((record = chem_sd_block()) != NULL) {
 *       int atoms, bonds;
 *       chem_sd_getNumAtomBond(chem_sd_getMol(record), &atoms, &bonds);
 *       Texta id = chem_sd_getField(record, "ID");
 *       printf("%s: %d atoms\n", id->count ? textItem(id, 0) : "?", atoms);
 *     }
 *     ls_destroy(ls);
 *
 *     ChemInchiSplit s = chem_inchi_split("ethanol", "InChI=1S/C2H6O/c1-2-3/h3H,2H2,1H3");
 *     printf("%s\n", chem_inchi_calcInchi(s, 3, 0));  // InChI=1/C2H6O/c1-2-3
 *     chem_inchi_destroy(s);
 *     return 0;
 *   }
 *
 * Compound numbers have the normal form ZX, seven digits, "-", a three-digit
 * salt code and optionally "-" and a three-digit batch code.
 *
 * SD records are the text of one molfile plus its data items; chem_sd_block
 * cuts a stream at its "$$$$" lines. Texts and Textas returned by the
 * functions below are module-owned and valid until the next call of the same
 * function, unless said otherwise.
 */
#ifndef KELVOUTILS_CHEM_H
#define KELVOUTILS_CHEM_H

#include <stdio.h>

#include "api.h"
#include "array.h"
#include "linestream.h"

KELVO_BEGIN_DECLS

/* ---- Compound numbers ---- */

/* Normal form of a compound number ("12-3456/001", "zx-1234567-001-002",
 * "1234567-001", "12-3456"), or null when it fits no form. Numbers are plain
 * digits. With used, the length of the recognised part is stored there and
 * anything may follow; without, the text must end after the number. */
KELVO_API char *chem_zxnoNormalize(const char *number, int *used);
/* A link to the compound registry for a valid number, else the input
 * HTML-escaped (as text). */
KELVO_API char *chem_zxno2html(const char *number);
/* The compound registry's URL for a valid number, else the input with every
 * byte but letters, digits and "-._" percent-encoded (a relative link that
 * can bring no scheme, host or path of its own). */
KELVO_API char *chem_zxno2url(const char *number);
/* Removes "-batch" in place from a number with two or more "-". */
KELVO_API void chem_zxnoChopBatch(char *number);

/* ---- Reading SD files ---- */

/* Source of chem_sd_block (caller owns it; null forgets it). */
KELVO_API void chem_sd_blockInit(LineStream ls);
/* The next record, its lines each followed by "\n", without the "$$$$"
 * line; null at the end (and until chem_sd_blockInit is called again). */
KELVO_API char *chem_sd_block(void);
/* The value lines of the first data item whose name begins with name (a
 * leading "<" in name is allowed); empty when there is none. */
KELVO_API Texta chem_sd_getField(const char *record, const char *name);
/* The molfile lines of record, up to and including "M  END". */
KELVO_API Texta chem_sd_getMol(const char *record);
/* Atom and bond counts from the counts line (0 when there is none). */
KELVO_API void chem_sd_getNumAtomBond(Texta mol, int *atoms, int *bonds);
/* Removes explicit hydrogen atoms and their bonds from molfile lines in
 * place, renumbering the bonds, the counts line and the atoms named by the
 * property lines: in the atom-value lists (M  CHG, ISO, RAD, SUB, RBC, UNS,
 * APO, RGP) the entries of removed atoms are dropped, and aliases (A  ),
 * values (V  ) and atom lists (M  ALS) follow their atoms. Incomplete
 * molfiles, bonds to atoms that do not exist, and property lines that name
 * atoms otherwise (S-groups, links, abbreviations ...) or do not read leave
 * mol unchanged, the last with the warning "chem_sd_stripH: hydrogens kept:
 * cannot renumber the atoms of the line '%s'". */
KELVO_API void chem_sd_stripH(Texta mol);
/* The data-item part of record (everything after the last "M  END" line);
 * *molfile receives the text up to it (unchanged when there is none). Both
 * texts are module-owned. record is not changed. */
KELVO_API char *chem_sd_extractMolfile(const char *record, char **molfile);
/* Source of chem_sd_tagBlock. */
KELVO_API void chem_sd_tagBlockInit(LineStream ls);
/* The next block of lines up to an empty line, each followed by "\n"
 * (possibly empty); null once the end was met. */
KELVO_API char *chem_sd_tagBlock(void);
/* The item name(s) of a data-item block; *value receives its other lines.
 * Both texts are module-owned. */
KELVO_API char *chem_sd_extractTag(const char *block, char **value);

/* ---- Writing SD files (all do nothing for a null file) ----
 * A string value with a blank line, a line beginning with "$$$$" or a line
 * that begins with "> " and holds "<" (which readers take as the end of the
 * item, of the record or as another item) fails with "<function>: value
 * with ..." and nothing is written. */

/* ">  <name>" (name left out when null), "  (bracket)" when not null, "\n".
 * A name or bracket text with a line break or, in the name, ">" fails. */
KELVO_API void chem_sd_writeTagName(const char *name, const char *bracket, FILE *f);
KELVO_API void chem_sd_writeValue_char(const char *value, FILE *f);
KELVO_API void chem_sd_writeValue_double(double value, FILE *f); /* "%.3f" */
KELVO_API void chem_sd_writeValue_int(int value, FILE *f);
KELVO_API void chem_sd_writeTagEnd(FILE *f);        /* "\n" */
KELVO_API void chem_sd_writeFileSeparator(FILE *f); /* "$$$$\n" */
/* A whole item: header line, value, "\n" and the empty line that ends it. */
KELVO_API void chem_sd_writeTagNameValue_char(const char *name, const char *value,
                                              const char *bracket, FILE *f);
KELVO_API void chem_sd_writeTagNameValue_double(const char *name, double value, const char *bracket,
                                                FILE *f);
KELVO_API void chem_sd_writeTagNameValue_int(const char *name, int value, const char *bracket,
                                             FILE *f);

/* ---- InChI ---- */

typedef struct ChemInchiLayerStruct {
  char type;   /* c h p q b t m s i f r, or ' ' for the formula layer */
  char *text;  /* the layer without its letter (owned) */
  Texta parts; /* text split at ';' (at '.' in the formulas: ' ', f, r) */
} ChemInchiLayer;

typedef struct ChemInchiSplitStruct {
  char *name;       /* owned */
  char *inchi;      /* owned */
  Array layers;     /* of ChemInchiLayer, in the order of the string */
  char *calculated; /* last result of chem_inchi_calcInchi, or null */
} * ChemInchiSplit;

/* The InChI taken apart (caller owns; chem_inchi_destroy); null on failure. */
KELVO_API ChemInchiSplit chem_inchi_split(const char *name, const char *inchi);
/* Puts a known large counter-ion behind the parent compound: when the first
 * connection component is one of them, swaps the first two components of
 * every layer that has two or more. */
KELVO_API void chem_inchi_correctBigCounterIons(ChemInchiSplit split);
/* Rebuilds an InChI from the layers whose flag is set (formula 1, c 2, h 4,
 * p and q 8, b m s t 16, i 32, f 64, r 128) with at most max components
 * each (0: 1000). The fixed-H block (/f and what follows it), the
 * reconnected block (/r ...) and an isotopic block (/i ...) within either
 * are taken only when the flags of the blocks they lie in are set too. The
 * text is owned by split and valid until the next rebuild.
 *
 * The layers depend on each other: an InChI needs 1, 2 and 4; the /f and /r
 * blocks describe charged forms of the whole structure and need 8. A cut to
 * fewer components keeps the /p layer, a count for the whole structure, as
 * it is: right when the protons belong to the components kept. */
KELVO_API char *chem_inchi_calcInchi(ChemInchiSplit split, int flags, int max);
/* The last rebuilt InChI (owned by split). */
KELVO_API char *chem_inchi_getInchi(ChemInchiSplit split);
/* Frees split and everything it owns; null does nothing. */
KELVO_API void chem_inchi_destroy_func(ChemInchiSplit split);
#define chem_inchi_destroy(s) ((void)(chem_inchi_destroy_func(s), (s) = NULL))

KELVO_END_DECLS

#endif

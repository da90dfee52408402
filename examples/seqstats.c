/* Protein properties, a CpG-island report, an alignment printed with
 * position rulers, and (given a database path) the entries of a protein
 * sequence database whose titles match a wildcard pattern.
 *
 *   seqstats [database-path [pattern]]
 */
#include <kelvoUtils.h>
#include <stdio.h>
#include <string.h>

/* Prints the residue count from strlen and four computed properties. */
static void proteinProperties(const char *name, const char *protein) {
  printf("%s (%d residues)\n", name, (int)strlen(protein));
  printf("  molecular weight       %.2f Da\n", sp_calcMW(protein));
  printf("  A280 of 1 mg/ml        %.3f\n", sp_calcAbsorbance(protein));
  printf("  partial specific vol.  %.4f ml/g\n", sp_calcPartSpecVol(protein));
  printf("  isoelectric point      %.2f\n\n", sp_calcIEP(protein));
}

/* A reproducible stretch of genomic-looking DNA with a CpG-rich middle. */
static void makeDna(char *dna, int length) {
  /* Linear congruential generator with a fixed start of 12345, so the DNA is the same every run.
     Bits 16 and up taken mod 100 give r from 0 to 99. */
  unsigned state = 12345;
  for (int i = 0; i < length; i++) {
    state = state * 1103515245u + 12345u;
    int r = (int)((state >> 16) % 100);
    /* Positions 700 to 1499 (800 bases) are 30% C, 30% G, 10% A and 10% T, plus 20% that is C at
       even and G at odd positions, so a C is often followed by G. Elsewhere the split is 33% A,
       33% T, 17% C and 17% G. */
    if (i >= 700 && i < 1500) /* rich in C, G and CpG */
      dna[i] = r < 30 ? 'C' : r < 60 ? 'G' : r < 80 ? (i % 2 ? 'G' : 'C') : r < 90 ? 'A' : 'T';
    else
      dna[i] = r < 33 ? 'A' : r < 66 ? 'T' : r < 83 ? 'C' : 'G';
  }
  /* dna must hold length + 1 bytes, which is why cpgReport uses 2401. */
  dna[length] = '\0';
}

static void cpgReport(void) {
  static char dna[2401];
  makeDna(dna, 2400);
  Texta islands = textCreate(4);
  /* Window method first. textClear empties the list before the growing method, so the two reports
     do not mix. */
  int n = prom_CpGIslands2(dna, 2400, islands);
  prom_rateCpGIslands(dna, islands, 1);
  printf("CpG islands in 2400 bases (window method): %d\n", n);
  printf("  start:middle:end:length:ATskew:GCskew:p(island):strand:p(strand)\n");
  for (int i = 0; i < islands->count; i++) printf("  %s\n", textItem(islands, i));
  textClear(islands);
  n = prom_CpGIslands(dna, 2400, islands);
  printf("CpG islands (growing method, 0-based): %d\n", n);
  for (int i = 0; i < islands->count; i++) printf("  %s\n", textItem(islands, i));
  PromFastaEntry entry = {stringCreate(2401), stringCreate(8), 2400};
  /* Scores are probed at 1000, inside the CpG-rich stretch, and at 1800, outside it. */
  stringCpy(entry.sequence, dna);
  printf("CpG score at 1000: %.1f, at 1800: %.1f\n\n", prom_CpGScore(&entry, 1000),
         prom_CpGScore(&entry, 1800));
  stringDestroy(entry.sequence);
  stringDestroy(entry.name);
  textDestroy(islands);
}

static void alignment(void) {
  const char *query =
      "MQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQKESTLHLVLRLRGG";
  const char *subject =
      "MQIFVKTLTGKTITLDVEPSDTIDNVKSKIQDKEGIPPDQQRLIFAGKQLEDGRTLADYNIQKESTLHLVLRLRGG";
  char *a, *b;
  algutil_setSeqs("query", query, "subject", subject, 0);
  algutil_run(2, 10.0f, 0.5f, 0, 0.0f, 0.0f);
  algutil_getAlg(&a, &b);
  /* The gaps are rewritten on copies, turning '.' into '-' without touching the aligner's own
     strings. */
  char *gappedA = hlr_strdup(a), *gappedB = hlr_strdup(b);
  strTranslate(gappedA, ".", "-");
  strTranslate(gappedB, ".", "-");
  /* Both sequences start at 1, and their lengths are the ungapped lengths. */
  sa_printAlignment(gappedA, gappedB, "ubiquitin", "ubiquitin-like", 1, 1, 1, 1, (int)strlen(query),
                    (int)strlen(subject), 0, 0, 0);
  hlr_free(gappedA);
  hlr_free(gappedB);
  /* 76 is the length of both ubiquitin sequences. */
  printf("identity threshold distance at 90%% over 76 residues: %.1f\n\n",
         seqa_hsspThresh(76, 90.0f, 0));
}

static void database(const char *path, const char *pattern) {
  char *header, *seq;
  /* A negative result from bdb_open prints nothing at all. */
  if (bdb_open(path, 1) < 0) return;
  printf("entries of %s whose title matches \"%s\":\n", path, pattern);
  while (bdb_read_next(&header, &seq)) {
    /* Entries whose header does not match the pattern are skipped. */
    if (!pm_match(pattern, header)) continue;
    printf("  %-40s %4d residues, pI %5.2f\n", header, (int)strlen(seq), sp_calcIEP(seq));
  }
}

int main(int argc, char **argv) {
  proteinProperties("ubiquitin",
                    "MQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQKESTLHLVLRLRGG");
  cpgReport();
  alignment();
  /* Without a second argument the pattern is "*". */
  if (argc > 1) database(argv[1], argc > 2 ? argv[2] : "*");
  return 0;
}

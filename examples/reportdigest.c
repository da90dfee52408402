/* reportdigest: one line per finding of an analysis-program report.
 *
 *   reportdigest <kind> [report]     (standard input without a report)
 *
 * kind: pair (needle/water), pattern (fuzznuc/fuzzpro/fuzztran), msf (MSF or
 * CLUSTAL), primer3 (eprimer3 report or primer3_core boulder-IO), ace (ACE
 * assembly), genewise (GeneWise alignment).
 */
#include <kelvoUtils.h>
#include <stdio.h>
#include <string.h>

/* Every callback returns 1 after printing its line. */
static int onNames(const char *name1, const char *name2) {
  printf("alignment\t%s\t%s\n", name1, name2);
  return 1;
}
/* Type 1 prints DNA, 0 prints protein, and any other value prints unknown matrix. */
static int onIdSimi(int type, float score, float identity, float similarity, int gaps) {
  printf("  %s, score %.1f, identity %.1f%%, similarity %.1f%%, %d gap columns\n",
         type == 1   ? "DNA"
         : type == 0 ? "protein"
                     : "unknown matrix",
         score, identity, similarity, gaps);
  return 1;
}
static int onAligned(const char *a1, const char *a2, const char *match, int b1, int e1, int b2,
                     int e2) {
  (void)a2;
  (void)match;
  /* The column count is the length of the first aligned row, gap characters included. */
  printf("  %d..%d on %d..%d, %d columns\n", b1, e1, b2, e2, (int)strlen(a1));
  return 1;
}

/* This callback frees text after printing it, so it takes ownership of text, unlike the const
   strings. */
static int onHit(const char *seq, char *text, const char *pattern, int mismatches, int start,
                 int end, int strand) {
  /* A positive strand prints '+', a negative one '-', and 0 prints '.'. */
  printf("hit\t%s\t%d..%d\t%c\t%s\t%s\t%d mismatches\n", seq, start, end,
         strand > 0   ? '+'
         : strand < 0 ? '-'
                      : '.',
         text, pattern, mismatches);
  hlr_free(text);
  return 1;
}

/* names and sequences each hold count entries, printed in order. */
static int onMsf(int isNucleotide, int count, char **names, char **sequences) {
  printf("%s alignment of %d sequences\n", isNucleotide ? "nucleotide" : "protein", count);
  for (int i = 0; i < count; i++) printf("  %-12s %s\n", names[i], sequences[i]);
  return 1;
}

static int onTemplate(const char *name) {
  printf("template\t%s\n", name);
  return 1;
}
static int onProduct(int pair, int size) {
  printf("  pair %d, product of %d bases\n", pair, size);
  return 1;
}
/* Shared by the forward, reverse and internal callbacks, which differ only in the label. */
static void oligo(const char *kind, int start, int end, const char *seq, float gc, float tm) {
  printf("    %-8s %5d..%-5d %s  GC %.1f%%  Tm %.1f\n", kind, start, end, seq, gc, tm);
}
static int onForward(int start, int end, const char *seq, float gc, float tm) {
  oligo("forward", start, end, seq, gc, tm);
  return 1;
}
static int onReverse(int start, int end, const char *seq, float gc, float tm) {
  oligo("reverse", start, end, seq, gc, tm);
  return 1;
}
static int onInternal(int start, int end, const char *seq, float gc, float tm) {
  oligo("internal", start, end, seq, gc, tm);
  return 1;
}

/* starts, readNames, readSeqs and complemented are parallel arrays of count entries. A non-zero
   complemented entry prints '-'. */
static int onContig(int count, const char *name, const char *consensus, int *starts,
                    char **readNames, char **readSeqs, int *complemented) {
  /* The contig length is the length of the consensus string. */
  printf("contig\t%s\t%d bases\t%d reads\n", name, (int)strlen(consensus), count);
  for (int i = 0; i < count; i++)
    printf("  %-10s %c at %5d, %d bases\n", readNames[i], complemented[i] ? '-' : '+', starts[i],
           (int)strlen(readSeqs[i]));
  return 1;
}

static int onExon(const char *protein, int pStart, int pEnd, const char *translated, int identical,
                  const char *dna, int phase, int start, int end, const char *notes) {
  (void)translated;
  (void)dna;
  /* The identical count is set against the length of the protein string. An empty notes string
     leaves out the frameshift column. */
  printf("exon\t%d..%d\tprotein %d..%d\t%d of %d identical\tphase %d%s%s\n", start, end, pStart,
         pEnd, identical, (int)strlen(protein), phase, *notes ? "\tframeshifts " : "", notes);
  return 1;
}
static int onIntron(int start, int end, const char *splice1, const char *splice2) {
  printf("intron\t%d..%d", start, end);
  /* The codon text appears only when at least one splice string is non-empty. */
  if (*splice1 || *splice2) printf("\tsplits a codon of %s/%s", splice1, splice2);
  printf("\n");
  return 1;
}

int main(int argc, char **argv) {
  /* Needs the kind and at most one report path. */
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: reportdigest pair|pattern|msf|primer3|ace|genewise [report]\n");
    return 1;
  }
  const char *kind = argv[1];
  /* "-" reads standard input when no report is named. */
  LineStream ls = ls_createFromFile(argc == 3 ? argv[2] : "-");
  /* An unopenable report ends with status 1 and no message. */
  if (ls == NULL) return 1;
  /* Cleared for an unknown kind, giving exit status 1 after the stream is still destroyed. */
  int known = 1;
  if (strcmp(kind, "pair") == 0) {
    /* Each branch runs in the same order: init, register callbacks, then one run over the whole
       stream. */
    bap_init();
    bap_register_seqnames(onNames);
    bap_register_idsimi(onIdSimi);
    bap_register_seq(onAligned);
    bap_run(ls);
  } else if (strcmp(kind, "pattern") == 0) {
    fup_init();
    fup_register_hit(onHit);
    fup_run(ls);
  } else if (strcmp(kind, "msf") == 0) {
    msfp_init();
    msfp_register_seq(onMsf);
    msfp_run(ls);
  } else if (strcmp(kind, "primer3") == 0) {
    pr3p_init();
    pr3p_register_sequence(onTemplate);
    pr3p_register_product(onProduct);
    pr3p_register_forward(onForward);
    pr3p_register_reverse(onReverse);
    pr3p_register_internal(onInternal);
    pr3p_run(ls);
  } else if (strcmp(kind, "ace") == 0) {
    phrlp_init();
    phrlp_register_contig(onContig);
    phrlp_run(ls);
  } else if (strcmp(kind, "genewise") == 0) {
    wp_init(1);
    wp_register_exon(onExon);
    wp_register_intron(onIntron);
    wp_run(ls);
  } else {
    fprintf(stderr, "reportdigest: unknown kind %s\n", kind);
    known = 0;
  }
  ls_destroy(ls);
  return known ? 0 : 1;
}

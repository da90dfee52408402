/* Translation, reverse complement, GCG output and a pairwise alignment
 * printed as text. */
#include <kelvoUtils.h>
#include <stdio.h>
#include <string.h>

/* Prints an alignment in lines of 60 columns with a match line between. */
static void printAlignment(const char *a, const char *b) {
  /* Prints blocks of 60 columns. For example, length 150 gives 0–60, 60–120 and 120–150. b is
     indexed up to the length of a. */
  size_t length = strlen(a);
  for (size_t start = 0; start < length; start += 60) {
    size_t end = start + 60 < length ? start + 60 : length;
    printf("  %.*s\n  ", (int)(end - start), a + start);
    for (size_t k = start; k < end; k++)
      putchar(a[k] == '.' || b[k] == '.' ? ' ' : (a[k] == b[k] ? '|' : '.'));
    printf("\n  %.*s\n\n", (int)(end - start), b + start);
  }
}

int main(void) {
  /* Contains the ambiguity codes N and Y. */
  char dna[] = "ATGGCCAAGTTCGGNCTGATCTAYTGGAGCTAA";
  printf("DNA                 %s\n", dna);
  printf("protein (frame 1)   %s\n", su_translateSeq(dna));
  char *ambiguous = su_translateCodonAmbig("YTN");
  printf("codon YTN can be    %s\n", ambiguous);
  /* The ambiguity string belongs to the caller and is freed here. */
  hlr_free(ambiguous);
  /* Works in place, so the checksum below is taken on the reverse complement. */
  su_revcomp(dna);
  printf("reverse complement  %s\n", dna);
  printf("GCG checksum        %d\n", su_GCGcheckSum(dna));
  printf("molecular weight    %.2f Da (MAKFGLIYWS)\n\n", su_calcMW("MAKFGLIYWS"));

  const char *human =
      "MVLSPADKTNVKAAWGKVGAHAGEYGAEALERMFLSFPTTKTYFPHFDLSHGSAQVKGHGKKVADALTNAVAHVDDMPNALSALSDLHAHK"
      "L";
  const char *fish =
      "MSLSDKDKAAVKALWAKIGSRADEIGAEALGRMLTVYPQTKTYFSHWADLSPGSAPVKKHGKTVMGGVGNAVGKIDDLVGGLASLSELHASK"
      "L";
  char *a, *b;
  algutil_setSeqs("human", human, "fish", fish, 0);
  /* The returned score is printed; a and b are fetched after the run. */
  float score = algutil_run(1, 10.0f, 0.5f, 1, 10.0f, 0.5f);
  algutil_getAlg(&a, &b);
  printf("global alignment (BLOSUM62, gaps 10/0.5, end gaps 10/0.5): score %.1f\n", score);
  printAlignment(a, b);

  /* The last argument is 1 for this DNA pair and 0 for the protein pair above. */
  algutil_setSeqs("a", "ttgacgtacgtacgatcgatgcatgcaacgt", "b", "gggtacgtacgaatcgatgcatcccc", 1);
  score = algutil_run(2, 10.0f, 0.5f, 0, 0.0f, 0.0f);
  algutil_getAlg(&a, &b);
  printf("local DNA alignment (5/-4, gaps 10/0.5): score %.1f\n", score);
  printAlignment(a, b);
  /* The aligner keeps its matrices for the next pair. */
  printf("counted blocks held by the aligner: %d\n", hlr_allocCnt);
  return 0;
}

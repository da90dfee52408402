/* fasta2tsv: a FASTA-package report (fasta36, ssearch36, fastx36, tfastx36
 * ...) to a tab-separated table, one line per alignment.
 *
 *   fasta2tsv [report]      (standard input without an argument)
 *
 * Columns: query, subject, identity %, overlap, query begin, query end,
 * subject begin, subject end, bit score, E-value, query frame, subject
 * frame. The scores come from the best-scores list, whose lines are in the
 * order of the subjects shown below it. Every query of the report is read.
 */
#include <kelvoUtils.h>
#include <stdio.h>

/* The parser's strings are valid only during a callback: keep copies. */
static char queryName[128];
static char subjectName[128];

#define MAX_HITS 10000
static struct {
  float bits;
  double eValue;
  int queryFrame, subjectFrame;
} hits[MAX_HITS];
static int hitCount;  /* lines of the current best-scores list */
static int subjectNo; /* subjects seen so far for the current query */

static int onBegin(void) {
  hitCount = subjectNo = 0;
  return 1;
}

static int onQuery(const char *name, int length, int isNucleotide) {
  (void)length;
  (void)isNucleotide;
  snprintf(queryName, sizeof queryName, "%s", name);
  return 1;
}

static int onSummary(const char *id, const char *description, int queryFrame, int subjectFrame,
                     int score, float bits, double eValue) {
  (void)id;
  (void)description;
  (void)score;
  if (hitCount < MAX_HITS) {
    hits[hitCount].bits = bits;
    hits[hitCount].eValue = eValue;
    hits[hitCount].queryFrame = queryFrame;
    hits[hitCount].subjectFrame = subjectFrame;
    hitCount++;
  }
  return 1;
}

static int onSubjectStart(const char *name, int length, int isNucleotide) {
  (void)length;
  (void)isNucleotide;
  snprintf(subjectName, sizeof subjectName, "%s", name);
  subjectNo++;
  return 1;
}

static int onAlignment(const char *queryAlignment, const char *subjectAlignment,
                       const char *matchLine, float identity, int overlap, int queryBegin,
                       int queryEnd, int subjectBegin, int subjectEnd) {
  (void)queryAlignment;
  (void)subjectAlignment;
  (void)matchLine;
  int hit = subjectNo - 1;
  if (hit >= 0 && hit < hitCount)
    printf("%s\t%s\t%.1f\t%d\t%d\t%d\t%d\t%d\t%.1f\t%.2g\t%d\t%d\n", queryName, subjectName,
           identity, overlap, queryBegin, queryEnd, subjectBegin, subjectEnd, hits[hit].bits,
           hits[hit].eValue, hits[hit].queryFrame, hits[hit].subjectFrame);
  return 1;
}

int main(int argc, char **argv) {
  if (argc > 2) {
    usage("fasta2tsv [report]");
    return 2;
  }
  LineStream ls = ls_createFromFile(argc == 2 ? argv[1] : "-");
  if (ls == NULL) {
    fputs(warnReport(), stderr);
    return 1;
  }
  pfp_init();
  pfp_register_begin(onBegin); /* follow every query of the report */
  pfp_register_query(onQuery);
  pfp_register_summary(onSummary);
  pfp_register_subjectStart(onSubjectStart);
  pfp_register_alignment(onAlignment);
  puts(
      "query\tsubject\tidentity\toverlap\tqbegin\tqend\tsbegin\tsend\tbits\tevalue\tqframe\tsfram"
      "e");
  pfp_run(ls);
  ls_destroy(ls);
  return 0;
}

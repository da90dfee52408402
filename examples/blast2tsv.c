/* blast2tsv: BLAST text report(s) to a tab-separated table, one line per HSP.
 *
 *   blast2tsv [report]      (standard input without an argument)
 *
 * Columns: query, subject, identity %, alignment length, query start, query
 * end, subject start, subject end, E-value, bit score, query frame, subject
 * frame. Several reports in one input are all read.
 */
#include <kelvoUtils.h>
#include <stdio.h>
#include <string.h>

/* The parser's strings are valid only during a callback: keep copies. */
static char queryName[300];
static char subjectName[300];
static float bitScore;
static double eValue;
static int alignmentLength, identity, queryFrame, subjectFrame;

static void keep(char *to, size_t size, const char *from) { snprintf(to, size, "%s", from); }

static int onBegin(void) { return 1; }

static int onQuery(const char *name, int length) {
  (void)length;
  keep(queryName, sizeof queryName, name);
  return 1;
}

static int onSubjectStart(const char *id, int length, const char *description) {
  (void)length;
  (void)description;
  keep(subjectName, sizeof subjectName, id);
  return 1;
}

static int onHSPStart(float bits, double e, int expectCount) {
  (void)expectCount;
  bitScore = bits;
  eValue = e;
  return 1;
}

static int onIdFrame(int length, int identityPercent, int positivesPercent, int gapPercent,
                     int qFrame, int sFrame) {
  (void)positivesPercent;
  (void)gapPercent;
  alignmentLength = length;
  identity = identityPercent;
  queryFrame = qFrame;
  subjectFrame = sFrame;
  return 1;
}

static int onHSPEnd(int sStart, int sEnd, int qStart, int qEnd) {
  printf("%s\t%s\t%d\t%d\t%d\t%d\t%d\t%d\t%.3g\t%.1f\t%d\t%d\n", queryName, subjectName, identity,
         alignmentLength, qStart, qEnd, sStart, sEnd, eValue, bitScore, queryFrame, subjectFrame);
  return 1;
}

int main(int argc, char **argv) {
  if (argc > 2) {
    usage("blast2tsv [report]");
    return 2;
  }
  LineStream ls = ls_createFromFile(argc == 2 ? argv[1] : "-");
  if (ls == NULL) {
    fputs(warnReport(), stderr);
    return 1;
  }
  bp_init();
  bp_register_begin(onBegin); /* follow every report of the input */
  bp_register_query(onQuery);
  bp_register_subjectStart(onSubjectStart);
  bp_register_HSPStart(onHSPStart);
  bp_register_idFrame(onIdFrame);
  bp_register_HSPEnd(onHSPEnd);
  puts(
      "query\tsubject\tidentity\tlength\tqstart\tqend\tsstart\tsend\tevalue\tbits\tqframe\tsframe");
  bp_run(ls);
  ls_destroy(ls);
  return 0;
}

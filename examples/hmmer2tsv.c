/* hmmer2tsv: the report of an HMMER search (hmmsearch, hmmscan, phmmer) to a
 * tab-separated table, one line per domain, with the share of the domain's
 * alignment columns that match the model's consensus exactly.
 *
 *   hmmer2tsv [report]      (standard input without an argument)
 *
 * Columns: target, domain number, score, independent E-value, alignment
 * from, alignment to, model from, model to, identity % (of the alignment
 * columns). Every query of the report is read, one run of the parser each;
 * the file lines before each query's rows name it.
 */
#include <ctype.h>
#include <kelvoUtils.h>
#include <stdio.h>
#include <string.h>

#define MAX_DOMAINS 10000
/* The domain table of a target comes before its alignments: keep it. */
static struct {
  char target[100];
  int number;
  float score;
  double eValue;
  int aliFrom, aliTo, hmmFrom, hmmTo;
} domains[MAX_DOMAINS];
static int domainCount;
static int current = -1; /* the domain whose alignment is being read */
static int headerShown;  /* the table's header follows the report's file lines */

/* Each query's events start with the program name. */
static int onProgName(const char *name) {
  domainCount = 0;
  current = -1;
  headerShown = 0;
  printf("# program: %s\n", name);
  return 1;
}

static int onQuery(const char *name) {
  printf("# query: %s\n", name);
  return 1;
}

static int onDb(const char *name) {
  printf("# database: %s\n", name);
  return 1;
}

static int onDomain(const char *target, float score, double eValue, int number, int aliFrom,
                    int aliTo, int hmmFrom, int hmmTo, const char *aliEnds, const char *hmmEnds) {
  (void)aliEnds;
  (void)hmmEnds;
  if (domainCount == MAX_DOMAINS) return 1;
  snprintf(domains[domainCount].target, sizeof domains[domainCount].target, "%s", target);
  domains[domainCount].number = number;
  domains[domainCount].score = score;
  domains[domainCount].eValue = eValue;
  domains[domainCount].aliFrom = aliFrom;
  domains[domainCount].aliTo = aliTo;
  domains[domainCount].hmmFrom = hmmFrom;
  domains[domainCount].hmmTo = hmmTo;
  domainCount++;
  return 1;
}

static int onDomainAli(const char *target, float score, double eValue, int number, int unused1,
                       int unused2) {
  (void)score;
  (void)eValue;
  (void)unused1;
  (void)unused2;
  current = -1;
  for (int i = 0; i < domainCount; i++)
    if (domains[i].number == number && strcmp(domains[i].target, target) == 0) current = i;
  return 1;
}

/* The match string shows a consensus residue where target and model agree. */
static int onDomainSeq(const char *targetSequence, const char *model, const char *match,
                       const char *model2) {
  (void)targetSequence;
  (void)model2;
  if (current < 0) return 1;
  if (!headerShown) {
    puts("target\tdomain\tscore\tievalue\talifrom\talito\thmmfrom\thmmto\tidentity");
    headerShown = 1;
  }
  size_t columns = strlen(model), same = 0;
  for (size_t i = 0; match[i] != '\0'; i++) same += isalpha((unsigned char)match[i]) != 0;
  printf("%s\t%d\t%.1f\t%.2g\t%d\t%d\t%d\t%d\t%.0f\n", domains[current].target,
         domains[current].number, domains[current].score, domains[current].eValue,
         domains[current].aliFrom, domains[current].aliTo, domains[current].hmmFrom,
         domains[current].hmmTo, columns > 0 ? 100.0 * same / columns : 0.0);
  return 1;
}

int main(int argc, char **argv) {
  if (argc > 2) {
    usage("hmmer2tsv [report]");
    return 2;
  }
  LineStream ls = ls_createFromFile(argc == 2 ? argv[1] : "-");
  if (ls == NULL) {
    fputs(warnReport(), stderr);
    return 1;
  }
  hmmp_init();
  hmmp_register_progName(onProgName);
  hmmp_register_query(onQuery);
  hmmp_register_db(onDb);
  hmmp_register_domain(onDomain);
  hmmp_register_domainAli(onDomainAli);
  hmmp_register_domainSeq(onDomainSeq);
  while (!ls_isEof(ls)) hmmp_run(ls);
  ls_destroy(ls);
  return 0;
}

/* Reads a BLAST XML report with the event-driven parser and prints each hit
 * with its best score, then writes the same summary as a small XML document
 * with the builder.
 * Usage: xml_demo report.xml */
#include <kelvoUtils.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char element[64]; /* innermost element that can hold a value */
static char hitDef[256];
static double bestBits;
static int hits;

static int onStart(const char *tag, StringList *attributes) {
  (void)attributes;
  hlr_strmcpyI(element, tag, (int)sizeof element);
  if (strcmp(tag, "Hit") == 0) {
    hitDef[0] = '\0';
    bestBits = 0;
  }
  return 1;
}

static int onText(const char *text) {
  if (strcmp(element, "Hit_def") == 0) hlr_strmcpyI(hitDef, text, (int)sizeof hitDef);
  if (strcmp(element, "Hsp_bit-score") == 0 && atof(text) > bestBits) bestBits = atof(text);
  return 1;
}

static int onEnd(const char *tag) {
  element[0] = '\0';
  if (strcmp(tag, "Hit") == 0) {
    if (hits++ == 0) {
      xmlb_doIndentSet(1);
      xmlb_init();
      xmlb_es("summary");
    }
    printf("hit %d: %s (best %.1f bits)\n", hits, hitDef, bestBits);
    xmlb_es("hit");
    xmlb_a("def", hitDef);
    xmlb_aDouble("bits", bestBits, "%.1f");
    xmlb_ee();
  }
  return 1;
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: xml_demo report.xml\n");
    return 2;
  }
  LineStream ls = ls_createFromFile(argv[1]);
  if (!ls) {
    fputs(warnReport(), stderr);
    return 1;
  }
  xmlp_init();
  xmlp_register_startElement(onStart);
  xmlp_register_endElement(onEnd);
  xmlp_register_text(onText);
  int complete = xmlp_run(ls);
  ls_destroy_func(ls);
  if (hits > 0) {
    xmlb_ee();
    printf("%s\n", xmlb_get());
  }
  printf("document complete: %s, warnings: %d\n", complete ? "yes" : "no", warnCount(NULL, NULL));
  return complete ? 0 : 1;
}

/* A compound page as a CGI program would write it: links in a free-text
 * note, the data items of an SD record as a table, a pop-up link, and the
 * record written back as an SD file with a reduced InChI added.
 * Usage: web_chem <file.sdf> [output.sdf] */
#include <kelvoUtils.h>
#include <stdio.h>

int main(int argc, char **argv) {
  if (argc < 2) {
    usage("web_chem <file.sdf> [output.sdf]");
    return 1;
  }
  LineStream ls = ls_createFromFile(argv[1]);
  if (!ls) {
    fputs(warnReport(), stderr);
    return 1;
  }
  FILE *out = argc > 2 ? fopen(argv[2], "w") : NULL;
  Stringa note = stringCreate(200);
  Stringa rows = stringCreate(200);

  html_URLSet("www.example.org", 0, "cgi-bin/compound");
  printf("<html><body>\n");
  lnk_text2html(
      "Taken from PMID:123, see GO:0008150, <<http://www.example.org/help>>"
      " and http://www.example.org/a.html. Notes at 12:30; "
      "<<javascript:alert(1)>> stays plain text.",
      note);
  printf("<p>%s</p>\n", stringText(note));

  chem_sd_blockInit(ls);
  char *record;
  while ((record = chem_sd_block()) != NULL) {
    Texta mol = chem_sd_getMol(record);
    char *name = hlr_strdup(mol->count ? textItem(mol, 0) : "?");
    int atoms = 0, bonds = 0;
    chem_sd_stripH(mol);
    chem_sd_getNumAtomBond(mol, &atoms, &bonds);
    printf("<h2>");
    html_hlink4("show", name, html_encodeS(name), NULL, NULL, NULL, NULL);
    printf(" (%d heavy atoms, %d bonds between them)</h2>\n", atoms, bonds);

    /* The data items as a two-column table. */
    char *molfile = NULL;
    char *items = chem_sd_extractMolfile(record, &molfile);
    char *itemLines = hlr_strdup(items); /* the stream cuts its buffer */
    LineStream tags = ls_createFromBuffer(itemLines);
    chem_sd_tagBlockInit(tags);
    stringPrintf(rows, "item\tvalue\n");
    char *block;
    while ((block = chem_sd_tagBlock()) != NULL) {
      char *value = NULL;
      char *tag = chem_sd_extractTag(block, &value);
      if (!*tag) continue;
      stringAppendf(rows, "%s\t", html_encodeS(tag));
      strTrim(value, "", "\n");
      stringAppendf(rows, "%s\n", html_encodeS(value));
    }
    ls_destroy(tags);
    hlr_free(itemLines);
    printf("%s", html_tab2table(stringText(rows), 1, 1, 0));

    /* The InChI without its stereo and charge layers, formula and
     * connections of the largest component only. */
    Texta inchi = chem_sd_getField(record, "InChI");
    const char *reduced = NULL;
    ChemInchiSplit split = NULL;
    if (inchi->count) {
      split = chem_inchi_split(name, textItem(inchi, 0));
      chem_inchi_correctBigCounterIons(split);
      reduced = chem_inchi_calcInchi(split, 7, 1);
      printf("<p>parent: %s ", html_encodeS(reduced));
      html_printPopupLink("http://www.example.org/inchi-help", "what is this?", "help", 0);
      printf("</p>\n");
    }
    if (out) {
      fputs(molfile ? molfile : "", out);
      fputs(items, out);
      chem_sd_writeTagNameValue_char("PARENT_INCHI", reduced, NULL, out);
      chem_sd_writeTagNameValue_int("HEAVY_ATOMS", atoms, NULL, out);
      chem_sd_writeFileSeparator(out);
    }
    chem_inchi_destroy(split);
    hlr_free(name);
  }
  printf("</body></html>\n");
  ls_destroy(ls);
  if (out) fclose(out);
  stringDestroy(note);
  stringDestroy(rows);
  return 0;
}

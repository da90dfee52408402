/* Line streams, tokenizers and word wrapping: reads a small table from a
 * shell command, splits it into fields and wraps a long description. */
#include <kelvoUtils.h>
#include <stdio.h>

int main(void) {
  LineStream ls;
  char *line;
  int i;

  /* The command is fixed text; anything from outside would need quoting. */
  ls = ls_createFromPipe(
      "printf 'id\\tname\\tnote\\r\\n7\\tkinase\\t\\r\\n9\\tligase\\tputative\\r\\n'; exit 2");
  line = ls_nextLine(ls);
  printf("header: %s\n", line);
  while ((line = ls_nextLine(ls)) != NULL) {
    Texta fields = textFieldtokP(line, "\t");
    printf("line %d:", ls_lineCountGet(ls));
    for (i = 0; i < fields->count; i++) printf(" [%s]", textItem(fields, i));
    printf("\n");
    textDestroy(fields);
  }
  printf("command exit status: %d\n", ls_skipStatusGet(ls));
  ls_destroy(ls);

  {
    Texta lines = textFillG(28, -6,
                            "Wraps a description into lines of at most "
                            "28 characters, the first one shorter.",
                            NULL);
    for (i = 0; i < lines->count; i++) printf("| %s\n", textItem(lines, i));
    textDestroy(lines);
  }

  wordSet("grep -v \"two words\" file", " ");
  while ((line = wordGetF()) != NULL) printf("word: %s\n", line);

  printf("counted blocks left: %d (the tokenizer keeps 2)\n", hlr_allocCnt);
  return 0;
}

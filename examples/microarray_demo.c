/* Reads a chip file, a cell file and a chip description file and prints a
 * short summary of each. Usage: microarray_demo <folder with the files> */
#include <kelvoUtils.h>
#include <stdio.h>

/* Joins folder and name with '/'. snprintf cuts a path longer than 4095 characters, and whatever
   ls_createFromFile returns, possibly NULL, is passed on. */
static LineStream open_file(const char *folder, const char *name) {
  char path[4096];
  snprintf(path, sizeof path, "%s/%s", folder, name);
  return ls_createFromFile(path);
}

int main(int argc, char **argv) {
  const char *folder = argc > 1 ? argv[1] : ".";
  LineStream ls;
  ChipFile chip;
  CellFile cel;
  CdfFile cdf;
  int row, i, maxX, maxY;

  ls = open_file(folder, "sample.chp.txt");
  /* The parser is run only on an opened stream. The stream is destroyed right after parsing,
     before chip is checked, and a missing file or failed parse ends with status 1. */
  chip = ls ? cfo_create(ls) : NULL;
  ls_destroy(ls);
  if (!chip) return 1;
  printf("chip file: %d probe sets, %s values\n", cfo_numRowGet(chip),
         cfo_getChipfileType(chip) == 2 ? "Signal" : "Avg Diff");
  for (row = 0; row < cfo_numRowGet(chip); row++)
    printf("  %-16s %8s  %s\n", cfo_valueGet(chip, row, "Probe Set Name"),
           cfo_valueGet(chip, row, "Signal"), cfo_valueGet(chip, row, "Detection"));
  printf("  sum of signals (whole numbers): %d\n", cfo_sumSignalGet(chip));
  cfo_destroy(chip);

  ls = open_file(folder, "sample.cel");
  cel = ls ? lfo_create(ls) : NULL;
  ls_destroy(ls);
  if (!cel) return 1;
  lfo_maxCoordGet(cel, &maxX, &maxY);
  printf("cell file: %d cells up to %d/%d, algorithm %s\n", lfo_numIntensityGet(cel), maxX, maxY,
         lfo_valueGet(cel, "HEADER", "Algorithm"));
  for (i = 0; i < lfo_numIntensityGet(cel); i++) {
    int x, y;
    float mean;
    /* The last two outputs are not needed, so NULL is passed for them. */
    lfo_intensityGet(cel, i, &x, &y, &mean, NULL, NULL);
    printf("  %d/%d %9.1f%s%s\n", x, y, mean, lfo_isMasked(cel, x, y) ? "  masked" : "",
           lfo_isOutlier(cel, x, y) ? "  outlier" : "");
  }
  lfo_destroy(cel);

  ls = open_file(folder, "chip.cdf");
  cdf = ls ? dfo_create(ls) : NULL;
  ls_destroy(ls);
  if (!cdf) return 1;
  for (i = 0; i < dfo_numSectGet(cdf); i++) {
    CdfSection s = dfo_sectionGetByIndex(cdf, i);
    printf("description section %-13s %d items", dfo_sectionNameGet(s), arrayMax(s->items));
    /* rows may be absent; only when it exists are the cell count and the X/Y of row 0 printed. */
    if (s->rows)
      printf(", %d cells, first at %s/%s", arrayMax(s->rows), dfo_sectionColGet(s, 0, "X"),
             dfo_sectionColGet(s, 0, "Y"));
    printf("\n");
  }
  dfo_destroy(cdf);
  /* Reports the counted allocations still held after all three objects are destroyed. */
  printf("counted allocations left: %d\n", hlr_allocCnt);
  return 0;
}

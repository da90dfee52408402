// What the chemistry module writes, for the consumer checks of
// chem_consumers.py (RDKit and Open Babel read it back).
//
//   chem_driver strip <SD file> <folder>
//     every record's molfile before (in-N.mol) and after chem_sd_stripH
//     (out-N.mol), N from 1; one line per record on stdout: N and its title.
//   chem_driver inchi <max> <flags>... < InChIs, one a line
//     every InChI rebuilt with each flags value, as it is and after
//     chem_inchi_correctBigCounterIons: "flags max corrected input rebuilt",
//     tab-separated, one line each.
//   chem_driver html < compound numbers, one a line
//     chem_zxno2html and chem_zxno2url of each, tab-separated.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "kelvoUtils.h"

namespace {

bool writeLines(const std::string &path, Texta lines) {
  FILE *f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  for (int i = 0; i < lines->count; i++) std::fprintf(f, "%s\n", textItem(lines, i));
  return std::fclose(f) == 0;
}

int strip(const char *sdFile, const std::string &folder) {
  LineStream ls = ls_createFromFile(sdFile);
  if (!ls) return 1;
  chem_sd_blockInit(ls);
  int n = 0;
  for (char *record = chem_sd_block(); record; record = chem_sd_block()) {
    n++;
    Texta mol = textClone(chem_sd_getMol(record));
    bool ok = writeLines(folder + "/in-" + std::to_string(n) + ".mol", mol);
    chem_sd_stripH(mol);
    ok = ok && writeLines(folder + "/out-" + std::to_string(n) + ".mol", mol);
    std::printf("%d\t%s\n", n, mol->count ? textItem(mol, 0) : "");
    textDestroy(mol);
    if (!ok) return 1;
  }
  ls_destroy(ls);
  return n > 0 ? 0 : 1;
}

int inchi(int max, int argc, char **flags) {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    for (int corrected = 0; corrected <= 1; corrected++)
      for (int k = 0; k < argc; k++) {
        ChemInchiSplit split = chem_inchi_split("driver", line.c_str());
        if (!split) return 1;
        if (corrected) chem_inchi_correctBigCounterIons(split);
        int f = std::atoi(flags[k]);
        const char *rebuilt = chem_inchi_calcInchi(split, f, max);
        std::printf("%d\t%d\t%d\t%s\t%s\n", f, max, corrected, line.c_str(),
                    rebuilt ? rebuilt : "");
        chem_inchi_destroy(split);
      }
  }
  return 0;
}

int html() {
  std::string line;
  while (std::getline(std::cin, line)) {
    const char *link = chem_zxno2html(line.c_str());
    std::string text = link ? link : "";
    const char *url = chem_zxno2url(line.c_str());
    std::printf("%s\t%s\n", text.c_str(), url ? url : "");
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "strip" && argc == 4) return strip(argv[2], argv[3]);
  if (mode == "inchi" && argc >= 4) return inchi(std::atoi(argv[2]), argc - 3, argv + 3);
  if (mode == "html" && argc == 2) return html();
  std::fprintf(stderr,
               "usage: chem_driver strip <SD file> <folder>\n"
               "       chem_driver inchi <max> <flags>... < InChIs\n"
               "       chem_driver html < compound numbers\n");
  return 2;
}

/*
 * Tests the chemistry module through its C interface under a balance-checking fixture. Covered are
 * compound-number normalisation and its link and URL forms, the SD record and data-item readers,
 * hydrogen stripping with renumbering of the property lines, data-item writing and the values it
 * refuses, and InChI layer splitting and rebuilding. Small helpers turn a Texta into strings, read
 * fixture files, build molfiles by hand and cut out a molfile's property lines. The block readers
 * are reset with a null stream after each pass, so that later calls without an init hit the
 * reader's own problem message.
 */
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/capture.h"

using kelvo_test::captureErr;

namespace {

// Fixture for every chemistry test: SetUpTestSuite runs once before any test, and TearDown empties
// the module texts before the base class compares the balance, since lines left in them would be
// counted against the test.
class ChemTest : public kelvo_test::BalancedTest {
 protected:
  // The module keeps one Texta per reader function for the process: made
  // before the balance is taken, emptied before it is checked.
  static void SetUpTestSuite() { emptyModuleTexts(); }
  // The order matters: the base TearDown checks the balance, so the module texts must already be
  // empty when it runs.
  void TearDown() override {
    emptyModuleTexts();
    BalancedTest::TearDown();
  }
  // Each reader is called on an empty record only to leave its kept Texta with no lines; what it
  // returns is ignored.
  static void emptyModuleTexts() {
    chem_sd_getField("", "x");
    chem_sd_getMol("");
  }
};

// Copies each line into a std::string so that whole molfiles compare as vectors in one EXPECT_EQ;
// the Texta is not changed or freed.
std::vector<std::string> lines(Texta t) {
  std::vector<std::string> v;
  for (int i = 0; i < t->count; i++) v.emplace_back(textItem(t, i));
  return v;
}

// A missing file gives an empty string, which makes the later size assertions fail rather than
// crash.
std::string readFile(const std::string &path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const std::string dataDir = std::string(KELVO_TEST_DATA) + "/chem/";

// Normal forms are "ZX", seven digits, a three-digit part and, if one was given, a second
// three-digit part. Worked: "-5-3" has the parts 5 and 3, which become 005 and 0003, giving
// ZX0050003-000. Likewise "12-3456" becomes ZX0123456-000, and "12-10000" is refused because its
// second part has five digits.
TEST_F(ChemTest, CompoundNumbers) {
  struct Case {
    const char *in;
    bool withUsed;
    const char *normal;
    int used;
  } cases[] = {
      {"12-3456/001", false, "ZX0123456-001-000", 0},
      {"zx-1234567-001-002", false, "ZX1234567-001-002", 0},
      {"1234567-001", false, "ZX1234567-001", 0},
      {"12-3456", false, "ZX0123456-000", 0},
      {"999-9999", false, "ZX9999999-000", 0},
      {"12-3456-001", false, nullptr, 0},  // 3456 is no salt code
      {"12345678-001", false, nullptr, 0},
      {"12-10000", false, nullptr, 0},
      {"1234567-001-002x", false, nullptr, 0},
      {"1234567-001-002x", true, "ZX1234567-001-002", 15},
      {"ZX1234567-001-002x", true, "ZX1234567-001-002", 17},
      {"+5-3", false, nullptr, 0},  // signs and blanks are no digits
      {"-5-3", false, "ZX0050003-000", 0},
      {"12- 3456", false, nullptr, 0},
      {"99999999999999999999-1", false, nullptr, 0},
      {"abc", true, nullptr, 0},
  };
  for (const Case &c : cases) {
    int used = -1;
    // used starts at -1 so a call that never writes it fails the check. Without a used pointer,
    // trailing text makes the input invalid; with one, the valid prefix is normalised and its
    // length is reported, e.g. 15 for the "1234567-001-002" of "1234567-001-002x".
    const char *got = chem_zxnoNormalize(c.in, c.withUsed ? &used : nullptr);
    if (!c.normal) {
      EXPECT_EQ(got, nullptr) << c.in;
      continue;
    }
    EXPECT_STREQ(got, c.normal) << c.in;
    if (c.withUsed) {
      EXPECT_EQ(used, c.used) << c.in;
    }
  }

  // Chopping drops the last three-digit part of a full number and leaves a number without one as
  // it was; a null pointer is reported as a PROBLEM.
  char chop[] = "ZX1234567-001-002", keep[] = "ZX1234567-001";
  chem_zxnoChopBatch(chop);
  chem_zxnoChopBatch(keep);
  EXPECT_STREQ(chop, "ZX1234567-001");
  EXPECT_STREQ(keep, "ZX1234567-001");
  EXPECT_EQ(captureErr([] { chem_zxnoChopBatch(nullptr); }), "PROBLEM: chem_zxnoChopBatch: null\n");

  // For a valid number the URL is the one biurl_build2 makes for "qex", and the HTML wraps it in a
  // link whose text names the number as given.
  std::string url = biurl_build2("qex", "12-3456");
  EXPECT_STREQ(chem_zxno2url("12-3456"), url.c_str());
  EXPECT_STREQ(chem_zxno2html("12-3456"),
               ("<a href=\"" + url + "\">show chemical structure of 12-3456</a>").c_str());
  // Not a number: shown as text, or as a link that names nothing of its own.
  EXPECT_STREQ(chem_zxno2html("no <b>"), "no &lt;b&gt;");
  EXPECT_STREQ(chem_zxno2html("<script>alert(1)</script>"),
               "&lt;script&gt;alert(1)&lt;/script&gt;");
  EXPECT_STREQ(chem_zxno2html("a\"b&c"), "a&quot;b&amp;c");
  EXPECT_STREQ(chem_zxno2url("x"), "x");
  // Anything that is not a number is percent-encoded whole. Letters, digits, '-', '.' and '_' stay
  // as they are, and '~' is encoded too, as the last case shows.
  EXPECT_STREQ(chem_zxno2url("javascript:alert(1)"), "javascript%3Aalert%281%29");
  EXPECT_STREQ(chem_zxno2url("//evil.example/x y?q=1#f"), "%2F%2Fevil.example%2Fx%20y%3Fq%3D1%23f");
  EXPECT_STREQ(chem_zxno2url("ZX-1.2_3~"), "ZX-1.2_3%7E");
}

// Reads every record of a text through the block reader.
std::vector<std::string> records(const std::string &text) {
  // ls_createFromBuffer takes a mutable char*, so the reader is given a private copy of the text.
  std::string buf = text;
  LineStream ls = ls_createFromBuffer(&buf[0]);
  chem_sd_blockInit(ls);
  std::vector<std::string> out;
  for (char *r = chem_sd_block(); r; r = chem_sd_block()) out.emplace_back(r);
  // One call past the end must still return null, not restart or fail.
  EXPECT_EQ(chem_sd_block(), nullptr);
  ls_destroy(ls);
  // Resetting with a null stream leaves the reader uninitialised, as BlockReaderEdges expects when
  // it calls chem_sd_block without an init.
  chem_sd_blockInit(nullptr);
  return out;
}

TEST_F(ChemTest, RecordsOfARealSdFile) {
  std::vector<std::string> recs = records(readFile(dataDir + "molecules.sdf"));
  ASSERT_EQ(recs.size(), 4u);
  // Ethanol with explicit hydrogens: 9 atoms and 8 bonds, 6 of them hydrogens.
  const std::string &ethanol = recs[0];
  EXPECT_EQ(ethanol.rfind("ethanol\n", 0), 0u);
  EXPECT_EQ(lines(chem_sd_getField(ethanol.c_str(), "formula")), std::vector<std::string>{"C2H6O"});
  EXPECT_EQ(lines(chem_sd_getField(ethanol.c_str(), "<InChI")),
            std::vector<std::string>{"InChI=1S/C2H6O/c1-2-3/h3H,2H2,1H3"});
  EXPECT_EQ(chem_sd_getField(ethanol.c_str(), "missing")->count, 0);

  Texta mol = chem_sd_getMol(ethanol.c_str());
  // Worked count: 4 header lines (title, program, comment, counts), 9 atom lines, 8 bond lines and
  // "M  END" make 22 lines.
  EXPECT_EQ(mol->count, 4 + 9 + 8 + 1);
  EXPECT_EQ(std::string(textItem(mol, mol->count - 1)), "M  END");
  int atoms = 0, bonds = 0;
  chem_sd_getNumAtomBond(mol, &atoms, &bonds);
  EXPECT_EQ(atoms, 9);
  EXPECT_EQ(bonds, 8);

  // After stripping, the two carbons and the oxygen remain as atoms 1 to 3, and the counts line
  // says 3 atoms and 2 bonds.
  chem_sd_stripH(mol);
  std::vector<std::string> stripped = lines(mol);
  ASSERT_EQ(stripped.size(), 4u + 3 + 2 + 1);
  EXPECT_EQ(stripped[3].substr(0, 12), "  3  2  0  0");
  for (int k = 0; k < 3; k++)
    EXPECT_EQ(stripped[4 + k].substr(31, 2), std::string(1, "CCO"[k]) + " ");
  EXPECT_EQ(stripped[7], "  1  2  1  0  0  0  0");
  EXPECT_EQ(stripped[8], "  2  3  1  0  0  0  0");
  EXPECT_EQ(stripped[9], "M  END");

  char *molfile = nullptr;
  // The molfile is handed back through the pointer and the data items are returned; together they
  // rebuild the record exactly, so the split loses nothing.
  std::string items = chem_sd_extractMolfile(recs[1].c_str(), &molfile);
  EXPECT_EQ(items.rfind(">  <MW>\n122.121\n\n", 0), 0u);
  EXPECT_EQ(std::string(molfile) + items, recs[1]);
}

// Molfile lines from atoms ("H", "C" ...), bonds ({1, 2} ...) and
// property lines, with the counts line of the format.
std::string molfile(const std::vector<std::string> &atoms,
                    const std::vector<std::pair<int, int>> &bonds,
                    const std::vector<std::string> &properties) {
  // The counts line puts each count in a three-wide field. Each atom gets x = its index, and its
  // symbol is left-justified at column 31, matching what stripH reads.
  char line[128];
  std::string text = "t\n  hand\n\n";
  std::snprintf(line, sizeof line, "%3d%3d  0  0  0  0  0  0  0  0999 V2000\n",
                static_cast<int>(atoms.size()), static_cast<int>(bonds.size()));
  text += line;
  for (size_t i = 0; i < atoms.size(); i++) {
    std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f %-3s 0  0  0  0  0  0  0  0  0  0  0  0\n",
                  static_cast<double>(i), 0.0, 0.0, atoms[i].c_str());
    text += line;
  }
  for (const auto &b : bonds) {
    std::snprintf(line, sizeof line, "%3d%3d  1  0  0  0  0\n", b.first, b.second);
    text += line;
  }
  for (const std::string &p : properties) text += p + "\n";
  return text + "M  END\n";
}

// The lines after the bond block.
std::vector<std::string> propertyLines(Texta mol) {
  int atoms = 0, bonds = 0;
  chem_sd_getNumAtomBond(mol, &atoms, &bonds);
  std::vector<std::string> all = lines(mol);
  // The property lines start after the 4 header lines and the atom and bond lines, using the
  // counts read back from the molfile itself.
  return std::vector<std::string>(all.begin() + 4 + atoms + bonds, all.end());
}

// Worked case 1: the heavy atoms 2, 5, 8, 11, 12 and 13 become 1 to 6, so the isotope on atom 8
// moves to 3 and the charge on 13 moves to 6. Case 3: the hydrogen at 2 goes and Hg 3→2, O 4→3.
// Its ISO entry is dropped and the entry count falls from 2 to 1. An alias on a hydrogen is
// dropped together with its text line.
TEST_F(ChemTest, StrippedHydrogensLeaveTheirAtomNumbersBehind) {
  struct Case {
    const char *what;
    std::vector<std::string> atoms;
    std::vector<std::pair<int, int>> bonds;
    std::vector<std::string> properties, after;
  } cases[] = {
      {"13 atoms, 6 heavy: charge and isotope move to atoms 6 and 3",
       {"H", "C", "H", "H", "C", "H", "H", "C", "H", "H", "C", "O", "O"},
       {{1, 2},
        {2, 3},
        {2, 4},
        {2, 5},
        {5, 6},
        {5, 7},
        {5, 8},
        {8, 9},
        {8, 10},
        {8, 11},
        {11, 12},
        {11, 13}},
       {"M  ISO  1   8  13", "M  CHG  1  13  -1"},
       {"M  ISO  1   3  13", "M  CHG  1   6  -1", "M  END"}},
      {"ethanol-OD: the deuterium's isotope goes with it",
       {"H", "O", "C", "C"},
       {{1, 2}, {2, 3}, {3, 4}},
       {"M  ISO  1   1   2"},
       {"M  END"}},
      {"a hydrogen's entry dropped from a list, the others renumbered",
       {"C", "H", "Hg", "O"},
       {{1, 3}, {3, 2}, {3, 4}},
       {"M  ISO  2   2   2   3 202", "M  RAD  2   1   2   4   2", "M  CHG  2   2   1   4  -1"},
       {"M  ISO  1   2 202", "M  RAD  2   1   2   3   2", "M  CHG  1   3  -1", "M  END"}},
      {"aliases, values and atom lists follow their atoms",
       {"H", "O", "C", "L"},
       {{1, 2}, {2, 3}, {3, 4}},
       {"A    3", "CH3", "A    1", "Hx", "V    2 hydroxyl", "M  ALS   4  2 F C   N   "},
       {"A    2", "CH3", "V    1 hydroxyl", "M  ALS   3  2 F C   N   ", "M  END"}},
  };
  for (const Case &c : cases) {
    Texta mol = chem_sd_getMol(molfile(c.atoms, c.bonds, c.properties).c_str());
    // Lines the stripper can renumber must produce no warning on stderr.
    std::string err = captureErr([&] { chem_sd_stripH(mol); });
    EXPECT_EQ(err, "") << c.what;
    EXPECT_EQ(propertyLines(mol), c.after) << c.what;
  }

  // Lines that may name atoms in a way not renumbered here, or that do not
  // read, leave the molfile as it was.
  struct Kept {
    std::string line, said;
  } kept[] = {
      {"M  SAL   1  2   1   3", "M  SAL   1  2   1   3"},
      {"M  STY  1   1 SUP", "M  STY  1   1 SUP"},
      {"G    3  1", "G    3  1"},
      {"M  CHG  2   3  -1", "M  CHG  2   3  -1"},  // two entries announced, one there
      {"M  ISO  1   9   2", "M  ISO  1   9   2"},  // no atom 9
      {"M  CHG  1   x   1", "M  CHG  1   x   1"},
  };
  for (const Kept &k : kept) {
    // The molfile C, H, O has a strippable hydrogen at 1 or 2, so every kept line below refers to
    // an atom that would move. Each such line must leave all lines untouched and be quoted in the
    // warning.
    Texta mol = chem_sd_getMol(molfile({"C", "H", "O"}, {{1, 2}, {1, 3}}, {k.line}).c_str());
    std::vector<std::string> before = lines(mol);
    EXPECT_EQ(captureErr([&] { chem_sd_stripH(mol); }),
              "WARNING: chem_sd_stripH: hydrogens kept: cannot renumber the atoms of the line '" +
                  k.said + "'\n");
    EXPECT_EQ(lines(mol), before) << k.line;
  }
}

TEST_F(ChemTest, BlockReaderEdges) {
  // Leading separators join the first record; a last record needs no "$$$$".
  EXPECT_EQ(records("$$$$\na\n$$$$\n\nb\n"), (std::vector<std::string>{"$$$$\na\n", "\nb\n"}));
  // Content made only of blanks before a separator still forms a record, while blank lines alone
  // with no separator form none.
  EXPECT_EQ(records("  \n$$$$\n"), std::vector<std::string>{"  \n$$$$\n"});
  EXPECT_TRUE(records("\n \n").empty());
  // This works only because records() reset both readers to a null stream after use.
  EXPECT_EQ(captureErr([] { chem_sd_block(); }), "PROBLEM: use chem_sd_blockInit()\n");
  EXPECT_EQ(captureErr([] { chem_sd_tagBlock(); }), "PROBLEM: use chem_sd_tagBlockInit()\n");

  // Incomplete molfiles and bonds to missing atoms stay as they are.
  for (const char *text : {"t\n\n\n  3  2\n", "t\n\n\n  1  1\n    0 0 0 C  0\n  1  5  1\n"}) {
    Texta mol = chem_sd_getMol(text);
    std::vector<std::string> before = lines(mol);
    chem_sd_stripH(mol);
    EXPECT_EQ(lines(mol), before) << text;
  }
  // Counts of 100 and more run together in their columns.
  Texta big = chem_sd_getMol("t\n\n\n120130  0  0\n");
  // The counts are read as fixed three-character columns, so "120130" gives "120" and "130".
  int atoms = 0, bonds = 0;
  chem_sd_getNumAtomBond(big, &atoms, &bonds);
  EXPECT_EQ(atoms, 120);
  EXPECT_EQ(bonds, 130);
}

TEST_F(ChemTest, DataItemsRoundTrip) {
  FILE *f = std::tmpfile();
  chem_sd_writeTagNameValue_char("ID", "ZX0000001-001", nullptr, f);
  // The expected text shows the double written with three decimals (46.06844 → 46.068) and the
  // unit in parentheses after the name.
  chem_sd_writeTagNameValue_double("MW", 46.06844, "g/mol", f);
  // A null first name with a second name gives a header of the form ">  (note)" instead of ">
  // <...>".
  chem_sd_writeTagName(nullptr, "note", f);
  chem_sd_writeValue_int(7, f);
  chem_sd_writeTagEnd(f);
  chem_sd_writeTagEnd(f);
  chem_sd_writeFileSeparator(f);
  // A name holding a line break is refused with some message; only its presence is checked here.
  EXPECT_NE(captureErr([&] { chem_sd_writeTagName("a\n>  <b", nullptr, f); }), "");
  chem_sd_writeTagNameValue_int("x", 1, nullptr, nullptr);  // no file: nothing
  // Values that would end the item or the record, or start another item,
  // are refused and nothing is written.
  struct {
    const char *value, *said;
  } refused[] = {
      {"harmless\n\n>  <APPROVED>\nyes", "an empty line"},
      {"harmless\r\n\r\n>  <APPROVED>\nyes", "an empty line"},
      {"a\n \t \nb", "an empty line"},
      {"\n>  <APPROVED>\nyes", "an empty line"},
      {"x\n$$$$\nnext record", "a line beginning with \"$$$$\""},
      {"$$$$", "a line beginning with \"$$$$\""},
      {"harmless\n>  <APPROVED>\nyes", "an item header line"},
  };
  // Each value goes through both writers, and the final file content at the end shows that refused
  // values leave no trace in it.
  for (const auto &r : refused) {
    EXPECT_EQ(captureErr([&] { chem_sd_writeTagNameValue_char("NOTE", r.value, nullptr, f); }),
              std::string("PROBLEM: chem_sd_writeTagNameValue_char: value with ") + r.said + "\n")
        << r.value;
    EXPECT_EQ(captureErr([&] { chem_sd_writeValue_char(r.value, f); }),
              std::string("PROBLEM: chem_sd_writeValue_char: value with ") + r.said + "\n")
        << r.value;
  }
  std::rewind(f);
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  std::fclose(f);
  EXPECT_EQ(text, ">  <ID>\nZX0000001-001\n\n>  <MW>  (g/mol)\n46.068\n\n>  (note)\n7\n\n$$$$\n");
  // A value line starting with "> " but not shaped as an item header, and a trailing CR, are both
  // accepted and written as they are.
  std::string expected = ">  <A>\n> 10 mg\nx\r\n\n";  // legitimate value lines
  f = std::tmpfile();
  EXPECT_EQ(captureErr([&] { chem_sd_writeTagNameValue_char("A", "> 10 mg\nx\r", nullptr, f); }),
            "");
  std::rewind(f);
  std::string back;
  for (int c; (c = std::fgetc(f)) != EOF;) back += static_cast<char>(c);
  std::fclose(f);
  EXPECT_EQ(back, expected);

  EXPECT_EQ(lines(chem_sd_getField(text.c_str(), "MW")), std::vector<std::string>{"46.068"});
  LineStream ls = ls_createFromBuffer(&text[0]);
  chem_sd_tagBlockInit(ls);
  std::vector<std::pair<std::string, std::string>> items;
  // The tag reader yields one block per item. An item headed ">  (note)" comes back with an empty
  // name and its whole block as the value, and so does the closing "$$$$" line.
  for (char *block = chem_sd_tagBlock(); block; block = chem_sd_tagBlock()) {
    char *value = nullptr;
    std::string name = chem_sd_extractTag(block, &value);
    items.emplace_back(name, value);
  }
  ls_destroy(ls);
  // Reset so that the next chem_sd_tagBlock without an init reports its problem.
  chem_sd_tagBlockInit(nullptr);
  EXPECT_EQ(
      items,
      (std::vector<std::pair<std::string, std::string>>{
          {"ID", "ZX0000001-001\n"}, {"MW", "46.068\n"}, {"", ">  (note)\n7\n"}, {"", "$$$$\n"}}));
}

// One rebuild case: the InChI to split, the flags and max passed to chem_inchi_calcInchi, whether
// to apply chem_inchi_correctBigCounterIons first, and the expected result.
struct InchiCase {
  const char *inchi;
  int flags, max;
  bool correct;
  const char *rebuilt;
};

TEST_F(ChemTest, InchiLayers) {
  ChemInchiSplit s = chem_inchi_split("ethanol", "InChI=1S/C2H6O/c1-2-3/h3H,2H2,1H3");
  ASSERT_EQ(s->layers->count, 3);
  std::string types;
  // The formula layer has the type ' ', so the three layers read " ch".
  for (int i = 0; i < 3; i++) types += arrp(s->layers, i, ChemInchiLayer)->type;
  EXPECT_EQ(types, " ch");
  EXPECT_STREQ(arrp(s->layers, 0, ChemInchiLayer)->text, "C2H6O");
  // Reading the InChI before chem_inchi_calcInchi has run is a PROBLEM, not an empty string.
  EXPECT_EQ(captureErr([&] { chem_inchi_getInchi(s); }),
            "PROBLEM: chem_inchi_getInchi: no InChI calculated\n");
  chem_inchi_calcInchi(s, 7, 0);
  // The rebuilt text starts "InChI=1/", even though the input was "InChI=1S/".
  EXPECT_STREQ(chem_inchi_getInchi(s), "InChI=1/C2H6O/c1-2-3/h3H,2H2,1H3");
  chem_inchi_destroy(s);
  // chem_inchi_destroy sets the variable itself to null.
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(captureErr([] { chem_inchi_getInchi(nullptr); }),
            "PROBLEM: chem_inchi_getInchi: no ChemInchiSplit\n");

  // The InChIs of the fixture (one a line, as written by the script there).
  std::vector<std::string> inchis;
  std::ifstream in(dataDir + "molecules-fixedh.inchi");
  for (std::string l; std::getline(in, l);) inchis.push_back(l);
  ASSERT_EQ(inchis.size(), 4u);
  // In these cases flags 3 keeps the formula and /c, 4 only /h, and 7 all three. Adding 8 keeps /q
  // and /p, 32 the /i layer, 64 the /f block and 128 the /r block. max 1 keeps only the first
  // component, while 0 keeps them all. Even an empty input rebuilds to "InChI=1/".
  InchiCase cases[] = {
      {inchis[0].c_str(), 3, 0, false, "InChI=1/C2H6O/c1-2-3"},
      {inchis[0].c_str(), 4, 0, false, "InChI=1/h3H,2H2,1H3"},
      {inchis[1].c_str(), 127, 0, false, inchis[1].c_str()},
      {inchis[2].c_str(), 15, 1, false, "InChI=1/C2H4O2/c1-2(3)4/h1H3,(H,3,4)/q/p-1"},
      {inchis[2].c_str(), 15, 0, false, "InChI=1/C2H4O2.Na/c1-2(3)4;/h1H3,(H,3,4);/q;+1/p-1"},
      // Tosylate is put behind the ethylammonium it belongs to.
      {inchis[3].c_str(), 7, 0, true,
       "InChI=1/C2H7N.C7H8O3S/c1-2-3;1-6-2-4-7(5-3-6)11(8,9)10/h2-3H2,1H3;2-5H,1H3,(H,8,9,10)"},
      {inchis[3].c_str(), 3, 1, true, "InChI=1/C2H7N/c1-2-3"},
      {"InChI=1//C2//c1", 3, 0, false, "InChI=1/C2/c1"},
      // an /i inside the fixed-H block belongs to it
      {"InChI=1/C2H4O2/c1-2(3)4/h1H3,(H,3,4)/i/hD/f/h3H/i3D", 39, 0, false,
       "InChI=1/C2H4O2/c1-2(3)4/h1H3,(H,3,4)/i/hD"},
      {"InChI=1/C2H4O2/c1-2(3)4/h1H3,(H,3,4)/i/hD/f/h3H/i3D", 71, 0, false,
       "InChI=1/C2H4O2/c1-2(3)4/h1H3,(H,3,4)/f/h3H"},
      // the reconnected block: its formula keeps its slash, its layers are its own
      {"InChI=1/CH3.ClH.Hg/h1H3;1H;/q;;+1/p-1/rCH3ClHg/c1-3-2/h1H3", 15, 0, false,
       "InChI=1/CH3.ClH.Hg/h1H3;1H;/q;;+1/p-1"},
      {"InChI=1/CH3.ClH.Hg/h1H3;1H;/q;;+1/p-1/rCH3ClHg/c1-3-2/h1H3", 143, 0, false,
       "InChI=1/CH3.ClH.Hg/h1H3;1H;/q;;+1/p-1/rCH3ClHg/c1-3-2/h1H3"},
      {"InChI=1/CH3.ClH.Hg/h1H3;1H;/q;;+1/p-1/rCH3Hg.ClH/c1-2;/h1H3;1H/q+1;/p-1", 255, 0, false,
       "InChI=1/CH3.ClH.Hg/h1H3;1H;/q;;+1/p-1/rCH3Hg.ClH/c1-2;/h1H3;1H/q+1;/p-1"},
      // the fixed-H formula is cut like the main one
      {inchis[2].c_str(), 79, 1, false, "InChI=1/C2H4O2/c1-2(3)4/h1H3,(H,3,4)/q/p-1/fC2H3O2/q-1"},
      {"", 127, 0, false, "InChI=1/"},
  };
  for (const InchiCase &c : cases) {
    ChemInchiSplit split = chem_inchi_split("x", c.inchi);
    if (c.correct) chem_inchi_correctBigCounterIons(split);
    EXPECT_STREQ(chem_inchi_calcInchi(split, c.flags, c.max), c.rebuilt) << c.inchi;
    chem_inchi_destroy(split);
  }
}

}  // namespace

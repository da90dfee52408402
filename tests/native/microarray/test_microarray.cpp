/*
 * Tests the microarray readers by feeding each create function a LineStream from a data file or
 * from in-memory text, then querying the object it builds. The readers covered are ChipFile for
 * tab-separated chip reports with a parameter preamble, CellFile for files with CEL, HEADER,
 * INTENSITY, MASKS, OUTLIERS and MODIFIED sections, and the section readers for CifFile, CdfFile
 * and ExpFile. Malformed input must give a null object together with exactly one message on
 * stderr. Lookups past the data must print a fixed PROBLEM or WARNING line, which captureErr
 * collects. Every object built is released with its matching destroy call.
 */
#include <string>

#include "support/capture.h"

using kelvo_test::captureErr;

namespace {

// Builds the path from the KELVO_TEST_DATA directory, the microarray folder and the file name.
std::string dataFile(const char *name) {
  return std::string(KELVO_TEST_DATA) + "/microarray/" + name;
}

// Runs create over a stream of the given text (kept alive for the stream).
template <class Create>
auto readText(const std::string &text, Create create) {
  // The text is copied because ls_createFromBuffer takes a non-const char pointer; for empty text,
  // &buffer[0] still points at a terminating null character.
  std::string buffer = text;
  LineStream ls = ls_createFromBuffer(&buffer[0]);
  auto object = create(ls);
  ls_destroy(ls);
  return object;
}

template <class Create>
auto readFile(const char *name, Create create) {
  LineStream ls = ls_createFromFile(dataFile(name).c_str());
  auto object = create(ls);
  ls_destroy(ls);
  return object;
}

class ChipFileTest : public kelvo_test::BalancedTest {};

TEST_F(ChipFileTest, ReadsParametersColumnsAndRows) {
  ChipFile cf = readFile("sample.chp.txt", cfo_create);
  ASSERT_NE(cf, nullptr);
  // Every line before the header row is kept verbatim with its newline, including the blank line
  // just before the header.
  EXPECT_STREQ(
      cfo_parametersGet(cf),
      "Expression Analysis: Sample Report\nAlgorithm:\tStatistical\nProbe Pair Thr:\t8\n\n");
  EXPECT_EQ(cfo_numColGet(cf), 7);
  EXPECT_EQ(cfo_numRowGet(cf), 4);  // the empty line is skipped
  // Type 2 goes with a Signal column whose first value is filled, as
  // TypeDependsOnTheFirstSignalValue shows.
  EXPECT_EQ(cfo_getChipfileType(cf), 2);
  EXPECT_STREQ(cfo_headerGet(cf, 4), "Signal");
  EXPECT_STREQ(cfo_valueGet(cf, 3, "Probe Set Name"), "1053_at");
  EXPECT_STREQ(cfo_valueGet(cf, 2, "Detection"), "A");
  // The Signal values are summed as integers: 321 + 580 - 12 + 88 = 977.
  EXPECT_EQ(cfo_sumSignalGet(cf), 321 + 580 - 12 + 88);
  EXPECT_EQ(cfo_checkColumn(cf, "Detection p-value"), 1);
  EXPECT_EQ(cfo_isRelative(cf), 0);
  cfo_destroy(cf);
  // cfo_destroy also nulls the variable it is given, so the handle cannot be reused;
  // cfo_destroy_func is the form called with a plain value below.
  EXPECT_EQ(cf, nullptr);
}

TEST_F(ChipFileTest, OlderColumnNamesAndAvgDiff) {
  ChipFile cf = readText(
      "Gene Name\tExperiment Name\tAvg Diff\tAbs Call\tInc Ratio\n"
      "g1\te\t10\tP\t1\ng2\te\t-3\tA\t1\ng3\te\t2.7\tM\t1\n",
      cfo_create);
  ASSERT_NE(cf, nullptr);
  // Older column names come back under the newer ones, and an Avg Diff report has type 1; its sum
  // is 10 - 3 + 2 = 9.
  EXPECT_STREQ(cfo_headerGet(cf, 0), "Probe Set Name");
  EXPECT_STREQ(cfo_headerGet(cf, 1), "Analysis Name");
  EXPECT_EQ(cfo_getChipfileType(cf), 1);
  EXPECT_EQ(cfo_sumAvgDiffGet(cf), 9);  // atoi drops the fraction
  EXPECT_EQ(cfo_isRelative(cf), 1);
  EXPECT_EQ(cfo_parametersGet(cf), nullptr);  // the header was the first line
  cfo_destroy(cf);
}

TEST_F(ChipFileTest, TypeDependsOnTheFirstSignalValue) {
  struct Case {
    const char *text;
    int type;
  } cases[] = {
      {"Probe Set Name\tSignal\tDetection\tA\tB\nx\t12.5\tP\t1\t2\n", 2},
      {"Probe Set Name\tSignal\tDetection\tA\tB\nx\t\tP\t1\t2\n", 1},
      {"Probe Set Name\tSignal\tDetection\tA\tB\n", 1},     // no data row
      {"Probe Set Name\tSignal\tDetection\tA\tB\nx\n", 1},  // short first row
  };
  // Type 2 needs a non-empty Signal value in the first data row; an empty value, no data row or a
  // row too short to reach the Signal column gives type 1.
  for (const Case &c : cases) {
    ChipFile cf = readText(c.text, cfo_create);
    ASSERT_NE(cf, nullptr) << c.text;
    EXPECT_EQ(cfo_getChipfileType(cf), c.type) << c.text;
    cfo_destroy(cf);
  }
}

TEST_F(ChipFileTest, WithoutHeaderLineThereIsNoObject) {
  // A header needs Avg Diff or Signal and at least four columns; "Signal\tb\tc" has only three,
  // and the empty text has no line at all.
  for (const char *text : {"a\tb\tc\tAvg Diff\n1\t2\t3\t4\n",  // last column, no tab after it
                           "Signal\tb\tc\n", ""}) {
    ChipFile cf = nullptr;
    std::string printed = captureErr([&] { cf = readText(text, cfo_create); });
    EXPECT_EQ(cf, nullptr) << text;
    EXPECT_EQ(printed,
              "WARNING: cfo_create: no header found: was looking for 'Avg Diff' or 'Signal' and "
              "at least 4 columns\n");
  }
}

TEST_F(ChipFileTest, BadLookupsAreRefused) {
  ChipFile cf = readText("Probe Set Name\tSignal\tDetection\tA\tB\nx\t1\n", cfo_create);
  ASSERT_NE(cf, nullptr);
  // The value starts as a non-null sentinel so that a silent null return is distinguishable from
  // an untouched variable.
  char *value = reinterpret_cast<char *>(1);
  EXPECT_EQ(captureErr([&] { value = cfo_valueGet(cf, 0, "B"); }), "");
  EXPECT_EQ(value, nullptr);  // the row is shorter than the header
  struct Case {
    std::function<void()> call;
    const char *message;
  } cases[] = {
      {[&] { cfo_valueGet(cf, 1, "Signal"); },
       "PROBLEM: cfo_valueGet: Fewer rows than requested row number\n"},
      {[&] { cfo_valueGet(cf, -1, "Signal"); },
       "PROBLEM: cfo_valueGet: Fewer rows than requested row number\n"},
      {[&] { cfo_valueGet(cf, 0, "Avg Diff"); },
       "PROBLEM: cfoGetIndexOfColumn: Column Avg Diff not found in chip file\n"},
      {[&] { cfo_headerGet(cf, 5); },
       "PROBLEM: cfo_headerGet: Fewer columns than requested column number\n"},
      {[&] { cfo_sumAvgDiffGet(cf); },
       "PROBLEM: cfoGetIndexOfColumn: Column Avg Diff not found in chip file\n"},
      {[&] { cfo_sumAvgDiffGet(nullptr); }, "PROBLEM: cfo_getSumAvgDiff: no chipfile object\n"},
      {[&] { cfo_parametersGet(nullptr); }, "PROBLEM: cfo_getParameters: no chipfile object\n"},
      {[&] { cfo_destroy_func(nullptr); }, "PROBLEM: cfo_destroy_func: no chipfile object\n"},
  };
  // A row of -1 gets the same too-few-rows message as row 1, and column index 5 is past a header
  // of five columns (0..4); null objects and missing columns each print their fixed line.
  for (const Case &c : cases) EXPECT_EQ(captureErr(c.call), c.message);
  cfo_destroy(cf);
}

class CellFileTest : public kelvo_test::BalancedTest {};

TEST_F(CellFileTest, ReadsEverySection) {
  CellFile cel = readFile("sample.cel", lfo_create);
  ASSERT_NE(cel, nullptr);
  EXPECT_STREQ(lfo_valueGet(cel, "CEL", "Version"), "3");
  EXPECT_STREQ(lfo_valueGet(cel, "HEADER", "AlgorithmParameters"), "Percentile:75;CellMargin:2");
  ASSERT_EQ(lfo_numHeaderParamGet(cel), 4);
  char *name, *value;
  // Header parameters are indexed from 0 in file order; with four of them, index 2 is Algorithm.
  lfo_headerParamGet(cel, 2, &name, &value);
  EXPECT_STREQ(name, "Algorithm");
  EXPECT_STREQ(value, "Percentile");

  int maxX, maxY;
  lfo_maxCoordGet(cel, &maxX, &maxY);
  EXPECT_EQ(maxX, 3);
  EXPECT_EQ(maxY, 3);
  ASSERT_EQ(lfo_numIntensityGet(cel), 5);
  int x, y, npixels;
  float mean, stdv;
  // Intensities are indexed from 0; record 1 is the cell at (1, 0), and every output goes through
  // a pointer.
  lfo_intensityGet(cel, 1, &x, &y, &mean, &stdv, &npixels);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 0);
  EXPECT_FLOAT_EQ(mean, 8000.3f);
  EXPECT_FLOAT_EQ(stdv, 910.0f);
  EXPECT_EQ(npixels, 16);
  // Lookup by coordinates returns 1 and fills mean when a record exists, and 0 otherwise; stdv and
  // npixels may be null when not wanted.
  EXPECT_EQ(lfo_intensityXYGet(cel, 2, 3, &mean, nullptr, nullptr), 1);
  EXPECT_FLOAT_EQ(mean, 301.0f);
  EXPECT_EQ(lfo_intensityXYGet(cel, 3, 3, &mean, nullptr, nullptr), 0);  // within the maxima

  // Masks, outliers and modified cells are looked up by (x, y); lfo_isModified also writes the
  // stored value when the pointer is non-null.
  EXPECT_EQ(lfo_isMasked(cel, 2, 3), 1);
  EXPECT_EQ(lfo_isMasked(cel, 3, 2), 0);
  EXPECT_EQ(lfo_isOutlier(cel, 3, 0), 1);
  float modified = 0;
  EXPECT_EQ(lfo_isModified(cel, 0, 2, &modified), 1);
  EXPECT_FLOAT_EQ(modified, 118.25f);
  EXPECT_EQ(lfo_isModified(cel, 0, 0, nullptr), 0);
  lfo_destroy(cel);
}

TEST_F(CellFileTest, SectionsAreOptional) {
  CellFile cel = readText("[CEL]\nVersion=3\n[HEADER]\n", lfo_create);
  ASSERT_EQ(cel, nullptr);  // "[HEADER]" is read as a CEL item without '='
  // Blank lines end each section here, and a file without MASKS, OUTLIERS or MODIFIED sections
  // still builds, answering 0 for those lookups.
  cel = readText(
      "[CEL]\nVersion=3\n\n[HEADER]\nCols=2\n\n[INTENSITY]\nNumberCells=1\nCellHeader=X\tY\n"
      "1 1 5.5 1.0 9\n",
      lfo_create);
  ASSERT_NE(cel, nullptr);
  EXPECT_EQ(lfo_isMasked(cel, 1, 1), 0);
  EXPECT_EQ(lfo_isOutlier(cel, 1, 1), 0);
  lfo_destroy(cel);
}

TEST_F(CellFileTest, MalformedFilesGiveNoObject) {
  struct Case {
    const char *text;
    const char *message;
  } cases[] = {
      {"[INTENSITY]\nNumberCells=3\nCellHeader=X\tY\n0 0 1 1 1\n1 0 1 1 1\n\n",
       "WARNING: lfo_create: Error in INTENSITY section of cell file\n"},
      {"[MASKS]\nNumberCells=0\nCellHeader=X\tY\n1 1\n",
       "WARNING: lfo_create: Error in MASKS section of cell file\n"},
      {"[OUTLIERS]\nNumberCells=2\nCellHeader=X\tY\n1 1\n",
       "WARNING: lfo_create: Error in OUTLIERS section of cell file\n"},
      {"[MODIFIED]\nNumberCells=1\n",
       "WARNING: lfo_create: Error in MODIFIED section of cell file\n"},
      {"[MODIFIED]\n", "WARNING: lfo_create: Error in MODIFIED section of cell file\n"},
      {"[INTENSITY]\nCellHeader=X\tY\n0 0 1 1 1\n",
       "WARNING: lfo_create: Error in INTENSITY section of cell file\n"},
      {"[INTENSITY]\nNumberCells=1\nCellHeader=X\tY\n0 0 1.5\n",
       "PROBLEM: lfo_create: Format error in INTENSITY section, line 0 0 1.5\n"},
      {"[MASKS]\nNumberCells=1\nCellHeader=X\tY\nx y\n",
       "PROBLEM: lfo_create: Format error in MASKS section, line x y\n"},
      {"[CEL\nVersion=3\n", "PROBLEM: lfo_create: section id does not end with ]\n"},
      {"[HEADER]\nCols 4\n", "WARNING: lfo_create: = expected between name and value in Cols 4\n"},
  };
  // A NumberCells count that disagrees with the lines that follow, or is missing, gives a WARNING
  // naming the section; a line with too few fields or non-numbers gives a PROBLEM quoting the
  // line; a missing ] or = also stops reading.
  for (const Case &c : cases) {
    // The handle is preset to a non-null value so the test proves that lfo_create returned null
    // rather than leaving it unset.
    CellFile cel = reinterpret_cast<CellFile>(1);
    std::string printed = captureErr([&] { cel = readText(c.text, lfo_create); });
    EXPECT_EQ(cel, nullptr) << c.text;
    EXPECT_EQ(printed, c.message) << c.text;
  }
}

TEST_F(CellFileTest, LookupsOutsideTheFileAreRefused) {
  CellFile cel = readFile("sample.cel", lfo_create);
  ASSERT_NE(cel, nullptr);
  struct Case {
    std::function<void()> call;
    const char *message;
  } cases[] = {
      {[&] { lfo_valueGet(cel, "INTENSITY", "x"); },
       "WARNING: lfo_valueGet: no section INTENSITY\n"},
      {[&] { lfo_valueGet(cel, "CEL", "Cols"); }, "WARNING: lfo_valueGet: item Cols not found\n"},
      {[&] { lfo_headerParamGet(cel, 4, nullptr, nullptr); },
       "PROBLEM: lfo_headerParamGet: no such index\n"},
      {[&] { lfo_intensityGet(cel, 5, nullptr, nullptr, nullptr, nullptr, nullptr); },
       "PROBLEM: lfo_intensityGet: index is larger than maximum (5)\n"},
      {[&] { lfo_intensityGet(cel, -1, nullptr, nullptr, nullptr, nullptr, nullptr); },
       "PROBLEM: lfo_intensityGet: index is larger than maximum (5)\n"},
      {[&] { lfo_intensityXYGet(cel, 4, 0, nullptr, nullptr, nullptr); },
       "PROBLEM: lfo_intensityXYGet: x is larger than maximum (3)\n"},
      {[&] { lfo_intensityXYGet(cel, 0, 9, nullptr, nullptr, nullptr); },
       "PROBLEM: lfo_intensityXYGet: y is larger than maximum (3)\n"},
      {[&] { lfo_isModified(nullptr, 0, 0, nullptr); },
       "PROBLEM: lfo_isModified: no cellfile object\n"},
      {[&] { lfo_destroy_func(nullptr); }, "PROBLEM: lfo_destroy_func: no cellfile object\n"},
  };
  // With five intensities the valid indexes are 0 to 4, and -1 gets the same larger-than-maximum
  // message; x and y are limited by the maxima of 3.
  for (const Case &c : cases) EXPECT_EQ(captureErr(c.call), c.message);
  lfo_destroy(cel);
}

class SectionFileTest : public kelvo_test::BalancedTest {};

TEST_F(SectionFileTest, ChipInformation) {
  CifFile cif = readFile("chip.cif", ifo_create);
  ASSERT_NE(cif, nullptr);
  EXPECT_STREQ(ifo_valueGet(cif, "Chip", "Rows"), "4");
  // Only the first = separates the name from the value, so the later ones stay in the value.
  EXPECT_STREQ(ifo_valueGet(cif, "Other", "Note"), "a=b=c");
  EXPECT_EQ(ifo_numItemGet(cif, "Chip"), 4);
  char *name, *value;
  // Items in a section are indexed from 0 in file order, and success returns 1.
  ASSERT_EQ(ifo_nameValueGet(cif, "Chip", 1, &name, &value), 1);
  EXPECT_STREQ(name, "Rows");
  EXPECT_STREQ(value, "4");
  struct Case {
    std::function<void()> call;
    const char *message;
  } cases[] = {
      {[&] { ifo_nameValueGet(cif, "Chip", 4, &name, &value); },
       "WARNING: ifo_nameValueGet: less than 4 items in section\n"},
      {[&] { ifo_nameValueGet(cif, "Chip", -1, &name, &value); },
       "WARNING: ifo_nameValueGet: less than -1 items in section\n"},
      {[&] { ifo_valueGet(cif, "Missing", "Rows"); },
       "WARNING: ifo_valueGet: section Missing not found\n"},
      {[&] { ifo_valueGet(cif, "Chip", "Missing"); },
       "WARNING: ifo_valueGet: item Missing not found\n"},
      {[&] { ifo_numItemGet(cif, "Missing"); },
       "WARNING: ifo_numItemGet: section Missing not found\n"},
      {[&] { ifo_valueGet(nullptr, "Chip", "Rows"); },
       "PROBLEM: ifo_valueGet: no ciffile object\n"},
  };
  // Index 4 in a four-item section and index -1 both warn, and the message quotes the index given.
  for (const Case &c : cases) EXPECT_EQ(captureErr(c.call), c.message);
  ifo_destroy(cif);
}

TEST_F(SectionFileTest, ChipDescriptionCellTable) {
  CdfFile cdf = readFile("chip.cdf", dfo_create);
  ASSERT_NE(cdf, nullptr);
  ASSERT_EQ(dfo_numSectGet(cdf), 4);
  // Section indexes 0 to 3 follow file order; the block section's CellHeader supplies the column
  // names, and its Cell lines are the rows.
  CdfSection block = dfo_sectionGetByIndex(cdf, 2);
  EXPECT_STREQ(dfo_sectionNameGet(block), "Unit1_Block1");
  EXPECT_STREQ(dfo_sectionValueGet(block, "NumCells"), "2");
  EXPECT_STREQ(textItem(block->columnNames, 0), "CELLNUMBER");
  EXPECT_STREQ(textItem(block->columnNames, 3), "PROBE");
  // Rows are indexed from 0 up to NumCells - 1, and a cell is looked up by column name.
  EXPECT_STREQ(dfo_sectionColGet(block, 1, "CELLNUMBER"), "2");
  EXPECT_STREQ(dfo_sectionColGet(block, 0, "PROBE"), "N");
  EXPECT_STREQ(dfo_sectionColGet(block, 1, "PBASE"), "T");
  CdfSection unit = dfo_sectionGetByIndex(cdf, 3);
  EXPECT_STREQ(dfo_sectionValueGet(unit, "NumberBlocks"), "1");
  struct Case {
    std::function<void()> call;
    const char *message;
  } cases[] = {
      {[&] { dfo_sectionColGet(block, 2, "X"); }, "PROBLEM: dfo_colGet: not so many rows\n"},
      {[&] { dfo_sectionColGet(block, -1, "X"); }, "PROBLEM: dfo_colGet: not so many rows\n"},
      {[&] { dfo_sectionColGet(block, 0, "Z"); }, "PROBLEM: Column Z not found\n"},
      {[&] { dfo_sectionColGet(unit, 0, "X"); }, "PROBLEM: Column X not found\n"},
      {[&] { dfo_sectionGetByIndex(cdf, 4); },
       "PROBLEM: dfoSectionGetByIndex: not this many sections\n"},
      {[&] { dfo_sectionValueGet(unit, "Cols"); }, "WARNING: dfo_valueGet: item Cols not found\n"},
      {[&] { dfo_sectionNameGet(nullptr); }, "PROBLEM: dfo_sectionNameGet: no such section\n"},
  };
  // The unit section has no cell table, so any column name is reported as not found.
  for (const Case &c : cases) EXPECT_EQ(captureErr(c.call), c.message);
  dfo_destroy(cdf);
}

TEST_F(SectionFileTest, ExperimentItemsAreTabSeparated) {
  ExpFile exp = readFile("sample.exp", efo_create);
  ASSERT_NE(exp, nullptr);
  EXPECT_STREQ(efo_valueGet(exp, "Sample Info", "Operator"), "A. Person");
  // An item with nothing after its tab gives an empty string, not null.
  EXPECT_STREQ(efo_valueGet(exp, "Sample Info", "Chip Lot"), "");
  EXPECT_EQ(efo_numSectionParamGet(exp, "Sample Info"), 4);
  char *name, *value;
  ASSERT_EQ(efo_sectionParamGet(exp, "Fluidics", 0, &name, &value), 1);
  EXPECT_STREQ(name, "Protocol");
  // Fluidics holds one item, so index 1 is refused.
  std::string printed = captureErr([&] { efo_sectionParamGet(exp, "Fluidics", 1, &name, &value); });
  EXPECT_EQ(printed, "PROBLEM: efo_sectionParamGet: no such index\n");
  printed = captureErr([&] { efo_sectionParamGet(exp, "Version", 0, &name, &value); });
  EXPECT_EQ(printed, "WARNING: efo_sectionParamGet: section Version not found\n");
  // A missing section sets both outputs to null.
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(value, nullptr);
  efo_destroy(exp);
}

TEST_F(SectionFileTest, MalformedSectionFilesGiveNoObject) {
  struct Case {
    int reader;  // 0 cif, 1 cdf, 2 exp
    const char *text;
    const char *message;
  } cases[] = {
      {0, "[Chip\nName=x\n", "PROBLEM: ifo_create: section id does not end with ]\n"},
      {0, "[Chip]\nName x\n", "WARNING: ifo_create: = expected between name and value in Name x\n"},
      {0, "Name=x\n[Chip]\n", "WARNING: ifo_create: item outside a section: Name=x\n"},
      {1, "[Unit\n", "PROBLEM: dfo_create: section id does not end with ]\n"},
      {1, "[B]\nCellHeader=X\tY\tPROBE\nCell1=1\t2\tN\nName=after\n",
       "PROBLEM: dfo_create: line should start with 'Cell'\n"},
      {1, "[B]\nCellHeader=X\tY\nCell1 1\t2\n", "PROBLEM: dfo_create: = expected after Cellnnn\n"},
      {1, "[B]\nCellHeader=X\tY\nCell1=1\t2\n[C]\nCell2=1\t2\n",
       "PROBLEM: dfo_create: cell line in section C, which has no CellHeader\n"},
      {1, "CellHeader=X\n", "WARNING: dfo_create: item outside a section: CellHeader=X\n"},
      {2, "[Sample Info]\nOperator   A. Person\n",
       "WARNING: efo_create: \t expected between name and value in Operator   A. Person\n"},
      {2, "[Sample Info\n", "PROBLEM: efo_create: section id does not end with ]\n"},
  };
  for (const Case &c : cases) {
    // The object starts non-null and is held as void *, which every handle type converts to, so
    // one check covers all three readers.
    void *object = reinterpret_cast<void *>(1);
    std::string printed = captureErr([&] {
      if (c.reader == 0) object = readText(c.text, ifo_create);
      if (c.reader == 1) object = readText(c.text, dfo_create);
      if (c.reader == 2) object = readText(c.text, efo_create);
    });
    EXPECT_EQ(object, nullptr) << c.text;
    EXPECT_EQ(printed, c.message) << c.text;
  }
}

TEST_F(SectionFileTest, EmptyLineEndsACellTable) {
  CdfFile cdf =
      readText("[B]\nCellHeader=X\tY\nCell1=1\t2\n\nName=after\nCell7=not a cell\n", dfo_create);
  ASSERT_NE(cdf, nullptr);
  CdfSection b = dfo_sectionGetByIndex(cdf, 0);
  // The blank line ends the cell table, so it keeps one row, and the later lines, Cell7 included,
  // become ordinary name=value items.
  EXPECT_EQ(arrayMax(b->rows), 1);
  EXPECT_STREQ(dfo_sectionValueGet(b, "Name"), "after");
  EXPECT_STREQ(dfo_sectionValueGet(b, "Cell7"), "not a cell");
  dfo_destroy(cdf);
}

}  // namespace

// xmlp_run against expat on one large BLAST XML report (text in many small
// elements) and, if given, a document of empty elements with five attributes
// each; every callback registered and text gathered between markup on both
// sides.
//   bench_xmlparser --generate FILE MEGABYTES REPORT   writes the BLAST input:
//       REPORT's iterations repeated until FILE holds MEGABYTES
//   bench_xmlparser --generate-attributes FILE MEGABYTES
//   bench_xmlparser --generate-wide FILE COUNT   one element with COUNT attributes
//   KELVO_XML_BENCH_FILE=FILE [KELVO_XML_BENCH_ATTRIBUTES=FILE2]
//     [KELVO_XML_BENCH_WIDE="COUNT=FILE3 COUNT=FILE4 ..."] bench_xmlparser
// The wide elements show that the cost stays linear in the attributes of one
// element: besides the ratio to expat, the time of each size is compared with
// the next smaller one.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kelvoUtils.h"

namespace {

// Keeps the report's prefix through the opening iterations tag. It then repeats the text between
// the tags and writes the closing tag and everything after it, so the result stays one well-formed
// report.
int generate(const char *path, long long megabytes, const char *reportPath) {
  std::ifstream in(reportPath, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  std::string report = content.str();
  const std::string open = "<BlastOutput_iterations>", close = "</BlastOutput_iterations>";
  // Uses the first occurrence of each tag; if either is missing, nothing is written.
  size_t first = report.find(open), last = report.find(close);
  if (first == std::string::npos || last == std::string::npos) {
    std::fprintf(stderr, "%s: no BLAST XML iterations\n", reportPath);
    return 1;
  }
  first += open.size();
  std::string iterations = report.substr(first, last - first);
  std::FILE *out = std::fopen(path, "wb");
  if (!out) {
    std::perror(path);
    return 1;
  }
  // The target is in decimal megabytes and the loop stops at the first copy that reaches it. A 10
  // MB target with a 3 MB body writes 4 copies, 12 MB plus prefix and suffix.
  long long target = megabytes * 1000000LL, written = 0;
  std::fwrite(report.data(), 1, first, out);
  while (written < target) {
    std::fwrite(iterations.data(), 1, iterations.size(), out);
    written += static_cast<long long>(iterations.size());
  }
  // last still points at the closing tag, so the suffix starts with it.
  std::fwrite(report.data() + last, 1, report.size() - last, out);
  return std::fclose(out) == 0 ? 0 : 1;
}

int generateAttributes(const char *path, long long megabytes) {
  std::FILE *out = std::fopen(path, "wb");
  if (!out) {
    std::perror(path);
    return 1;
  }
  // Counts the bytes fprintf reports, starting with the root tag.
  long long target = megabytes * 1000000LL, written = std::fprintf(out, "<entries>\n");
  // Each entry has five attributes, and "&amp;" makes both parsers decode an entity. Entry n has
  // id n and value n mod 1000 followed by ".25".
  for (long long n = 0; written < target; ++n)
    written += std::fprintf(out,
                            "  <entry id=\"%lld\" name=\"item &amp; number\" kind=\"plain\" "
                            "lang=\"en\" value=\"%lld.25\"/>\n",
                            n, n % 1000);
  std::fprintf(out, "</entries>\n");
  return std::fclose(out) == 0 ? 0 : 1;
}

int generateWide(const char *path, long long count) {
  std::FILE *out = std::fopen(path, "wb");
  if (!out) {
    std::perror(path);
    return 1;
  }
  std::fputs("<r", out);
  // Count 3 gives <r a0="v" a1="v" a2="v"/>, one empty element whose size grows only with its
  // attributes.
  for (long long n = 0; n < count; ++n) std::fprintf(out, " a%lld=\"v\"", n);
  std::fputs("/>\n", out);
  return std::fclose(out) == 0 ? 0 : 1;
}

// What both sides compute from the events.
struct Tally {
  // Shared by both parsers and reset each iteration, so the counters show the last pass. documents
  // counts start and end events, which is 2 for a complete document.
  long long elements = 0, attributes = 0, textBytes = 0, documents = 0;
};
// The one tally the callbacks write to; benchmarks run one after another, never at once.
Tally tally;

int onDocument() {
  ++tally.documents;
  return 1;
}
int onStartElement(const char *tag, StringList *attributes) {
  ++tally.elements;
  tally.attributes += sl_count(attributes);
  return 1;
}
int onEndElement(const char *tag) { return 1; }
int onText(const char *text) {
  tally.textBytes += static_cast<long long>(std::strlen(text));
  return 1;
}

void BM_xmlp_run(benchmark::State &state, const char *inputFile) {
  // Initialized and registered once, outside the timed loop.
  xmlp_init();
  xmlp_register_startDocument(onDocument);
  xmlp_register_endDocument(onDocument);
  xmlp_register_startElement(onStartElement);
  xmlp_register_endElement(onEndElement);
  xmlp_register_text(onText);
  for (auto _ : state) {
    tally = Tally();
    LineStream ls = ls_createFromFile(inputFile);
    // A missing file and an incomplete parse both mark the run as an error.
    if (!ls || !xmlp_run(ls)) state.SkipWithError("xmlp_run did not complete the document");
    ls_destroy_func(ls);
  }
  state.counters["elements"] = static_cast<double>(tally.elements);
  state.counters["textBytes"] = static_cast<double>(tally.textBytes);
  state.counters["attributes"] = static_cast<double>(tally.attributes);
}

// expat delivers text in pieces; like xmlp_run, gather it up to the next
// markup and hand over chunks that are not only whitespace.
struct ExpatSide {
  // text gathers expat's pieces until the next markup. depth counts open elements, so text outside
  // the root element is dropped.
  std::string text;
  int depth = 0;
};

void flushText(ExpatSide *side) {
  if (side->text.empty()) return;
  // Passes on only a chunk inside an element that holds a non-whitespace character; the buffer is
  // cleared either way.
  if (side->depth > 0 && side->text.find_first_not_of(" \t\n\v\f\r") != std::string::npos)
    onText(side->text.c_str());
  side->text.clear();
}

void XMLCALL expatStart(void *data, const XML_Char *tag, const XML_Char **attributes) {
  ExpatSide *side = static_cast<ExpatSide *>(data);
  // Flushes before depth grows, so the text before a start tag counts for the enclosing element.
  flushText(side);
  ++side->depth;
  ++tally.elements;
  // attributes holds name and value pointers in turn and ends with a null pointer, so stepping by
  // 2 counts attributes; each generated entry adds 5.
  for (const XML_Char **a = attributes; *a; a += 2) ++tally.attributes;
}
void XMLCALL expatEnd(void *data, const XML_Char *tag) {
  ExpatSide *side = static_cast<ExpatSide *>(data);
  // Flushes before depth drops, so the root's last text still counts at depth > 0.
  flushText(side);
  --side->depth;
  // Calls the same end callback as xmlp_run, so both sides do the same work per event.
  onEndElement(tag);
}
void XMLCALL expatText(void *data, const XML_Char *text, int length) {
  // Only appends, because expat may split one text run over several calls.
  static_cast<ExpatSide *>(data)->text.append(text, static_cast<size_t>(length));
}
// Processing instructions, comments and CDATA bounds also end a text chunk, as markup does for
// xmlp_run.
void XMLCALL expatMarkup(void *data, const XML_Char *, const XML_Char *) {
  flushText(static_cast<ExpatSide *>(data));
}
void XMLCALL expatComment(void *data, const XML_Char *) {
  flushText(static_cast<ExpatSide *>(data));
}
void XMLCALL expatCdata(void *data) { flushText(static_cast<ExpatSide *>(data)); }

void BM_expat(benchmark::State &state, const char *inputFile) {
  // A 64 KiB read buffer, made once and reused by every iteration.
  std::string buffer(1 << 16, '\0');
  for (auto _ : state) {
    tally = Tally();
    ExpatSide side;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &side);
    XML_SetElementHandler(parser, expatStart, expatEnd);
    XML_SetCharacterDataHandler(parser, expatText);
    XML_SetProcessingInstructionHandler(parser, expatMarkup);
    XML_SetCommentHandler(parser, expatComment);
    XML_SetCdataSectionHandler(parser, expatCdata, expatCdata);
    std::FILE *in = std::fopen(inputFile, "rb");
    bool ok = in != nullptr;
    // Counts the start of the document before parsing and its end only on success, mirroring the
    // two document events of xmlp_run.
    onDocument();
    while (ok) {
      size_t got = std::fread(&buffer[0], 1, buffer.size(), in);
      // A short read marks the last chunk. A file whose size is a multiple of 65536 ends with a
      // read of 0 bytes, passed as final.
      bool last = got < buffer.size();
      ok = XML_Parse(parser, buffer.data(), static_cast<int>(got), last) == XML_STATUS_OK;
      if (last) break;
    }
    if (ok) onDocument();
    if (in) std::fclose(in);
    XML_ParserFree(parser);
    // A file that cannot be opened also lands here, because ok starts false.
    if (!ok) state.SkipWithError("expat failed");
  }
  state.counters["elements"] = static_cast<double>(tally.elements);
  state.counters["textBytes"] = static_cast<double>(tally.textBytes);
  state.counters["attributes"] = static_cast<double>(tally.attributes);
}

// Console output as usual, keeping each benchmark's real time for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Records times by the full benchmark name, which includes "/iterations:3/real_time"; main
  // builds the same suffix to look them up.
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs)
      if (!run.error_occurred && run.run_type == Run::RT_Iteration)
        times[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char **argv) {
  if (argc == 5 && std::strcmp(argv[1], "--generate") == 0)
    return generate(argv[2], std::atoll(argv[3]), argv[4]);
  if (argc == 4 && std::strcmp(argv[1], "--generate-attributes") == 0)
    return generateAttributes(argv[2], std::atoll(argv[3]));
  if (argc == 4 && std::strcmp(argv[1], "--generate-wide") == 0)
    return generateWide(argv[2], std::atoll(argv[3]));
  struct Input {
    std::string name, file;
    long long wide;  // attributes of the one element, 0 for the other inputs
  };
  std::vector<Input> inputs;
  if (const char *file = std::getenv("KELVO_XML_BENCH_FILE")) inputs.push_back({"blast", file, 0});
  if (const char *file = std::getenv("KELVO_XML_BENCH_ATTRIBUTES"))
    inputs.push_back({"attributes", file, 0});
  // Holds words of the form COUNT=FILE separated by whitespace, and words without '=' are skipped.
  // "1000=w.xml" becomes input "wide-1000" with count 1000.
  if (const char *wide = std::getenv("KELVO_XML_BENCH_WIDE")) {
    std::istringstream words(wide);
    for (std::string word; words >> word;) {
      size_t eq = word.find('=');
      if (eq == std::string::npos) continue;
      long long count = std::atoll(word.substr(0, eq).c_str());
      inputs.push_back({"wide-" + word.substr(0, eq), word.substr(eq + 1), count});
    }
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "set KELVO_XML_BENCH_FILE to the input file (see --generate)\n");
    return 1;
  }
  // The c_str of each file is kept as the benchmark argument, so inputs must stay unchanged until
  // the benchmarks have run.
  for (const Input &input : inputs) {
    benchmark::RegisterBenchmark(("xmlp_run/" + input.name).c_str(), BM_xmlp_run,
                                 input.file.c_str())
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    benchmark::RegisterBenchmark(("expat/" + input.name).c_str(), BM_expat, input.file.c_str())
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const Input *smaller = nullptr;
  double smallerTime = 0;
  for (const Input &input : inputs) {
    // The suffix comes from Iterations(3) and UseRealTime in the registration above.
    std::string suffix = "/" + input.name + "/iterations:3/real_time";
    // operator[] yields 0 for a benchmark that failed or was filtered out, so its lines are
    // skipped.
    double ours = reporter.times["xmlp_run" + suffix], expat = reporter.times["expat" + suffix];
    if (ours > 0 && expat > 0)
      std::printf("ratio xmlp_run / expat, %s: %.2f (goal: at most 1.50)\n", input.name.c_str(),
                  ours / expat);
    // Compares each wide input with the wide input before it in the variable's order. 1000
    // followed by 2000 prints attributes x2.00 beside the time ratio; the first wide input has
    // none before it.
    if (input.wide > 0 && smaller && smallerTime > 0 && ours > 0)
      std::printf(
          "growth xmlp_run %s -> %s: time x%.2f for attributes x%.2f (goal: at most "
          "linear)\n",
          smaller->name.c_str(), input.name.c_str(), ours / smallerTime,
          static_cast<double>(input.wide) / static_cast<double>(smaller->wide));
    // Only wide inputs move the reference, so other inputs between them do not break the chain.
    if (input.wide > 0) smaller = &input, smallerTime = ours;
  }
  return 0;
}

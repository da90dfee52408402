// Runs the pairwise-alignment, pattern, MSF, primer3, ACE and GeneWise
// parsers over arbitrary text held in memory. The first byte picks the parser
// (low three bits) and after how many events a callback asks to stop (the
// rest; 0: never).
#include <cstdint>
#include <cstring>
#include <vector>

#include "kelvoUtils.h"

namespace {

// Set from the first byte; a start of -1 only moves further from zero, so no callback asks to
// stop.
int eventsLeft = 0;
size_t touched = 0;

// Every callback reads its strings (so that a bad pointer shows) and counts.
int event() { return --eventsLeft != 0; }
// Each string read also counts as one event.
int see(const char *s) {
  touched += std::strlen(s);
  return event();
}

int onSeqnames(const char *name1, const char *name2) {
  see(name1);
  return see(name2);
}
int onIdsimi(int, float, float, float, int) { return event(); }
int onAlignedSeq(const char *a, const char *b, const char *match, int, int, int, int) {
  see(a);
  see(b);
  return see(match);
}

// The text is freed here after it is read; the answer of see is kept first and returned
// afterwards.
int onHit(const char *seq, char *text, const char *pattern, int, int, int, int) {
  see(seq);
  see(pattern);
  int go = see(text);
  hlr_free(text);
  return go;
}

// Each name and sequence read counts as an event, and the whole alignment counts one more.
int onMsf(int, int count, char **names, char **sequences) {
  for (int i = 0; i < count; i++) {
    see(names[i]);
    see(sequences[i]);
  }
  return event();
}

int onSequence(const char *name) { return see(name); }
int onProduct(int, int) { return event(); }
int onOligo(int, int, const char *oligo, float, float) { return see(oligo); }

// starts and complemented are added into touched so that both arrays are read for every entry.
int onContig(int count, const char *name, const char *consensus, int *starts, char **names,
             char **sequences, int *complemented) {
  see(name);
  see(consensus);
  for (int i = 0; i < count; i++) {
    touched += static_cast<size_t>(starts[i] + complemented[i]);
    see(names[i]);
    see(sequences[i]);
  }
  return event();
}

int onExon(const char *protein, int, int, const char *translated, int, const char *dna, int, int,
           int, const char *notes) {
  see(protein);
  see(translated);
  see(dna);
  return see(notes);
}
int onIntron(int, int, const char *splice1, const char *splice2) {
  see(splice1);
  return see(splice2);
}

// Each runner initialises its parser before registering callbacks, then reads the whole stream.
void runAlign(LineStream ls) {
  bap_init();
  bap_register_seqnames(onSeqnames);
  bap_register_idsimi(onIdsimi);
  bap_register_seq(onAlignedSeq);
  bap_run(ls);
}

void runPattern(LineStream ls) {
  fup_init();
  fup_register_hit(onHit);
  fup_run(ls);
}

void runMsf(LineStream ls) {
  msfp_init();
  msfp_register_seq(onMsf);
  msfp_run(ls);
}

void runPrimer3(LineStream ls) {
  pr3p_init();
  pr3p_register_sequence(onSequence);
  pr3p_register_product(onProduct);
  // One callback serves the forward, reverse and internal oligos.
  pr3p_register_forward(onOligo);
  pr3p_register_reverse(onOligo);
  pr3p_register_internal(onOligo);
  pr3p_run(ls);
}

void runAce(LineStream ls) {
  phrlp_init();
  phrlp_register_contig(onContig);
  phrlp_run(ls);
}

void runGeneWise(LineStream ls) {
  wp_init(1);
  wp_register_exon(onExon);
  wp_register_intron(onIntron);
  wp_run(ls);
}

using Runner = void (*)(LineStream);
// Indexed by the low bits of the first byte, so the order here decides which parser a byte picks.
const Runner kRunners[] = {runAlign, runPattern, runMsf, runPrimer3, runAce, runGeneWise};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  unsigned choice = data[0];
  // The low three bits give 0 to 7, taken modulo 6: 7 gives 1, runPattern, and 6 gives 0,
  // runAlign.
  size_t runner = (choice & 7) % (sizeof kRunners / sizeof kRunners[0]);
  // The remaining bits are the stop count: byte 41 gives 41 >> 3 = 5, so the fifth event asks to
  // stop, and runPattern by 41 & 7 = 1.
  eventsLeft = (choice >> 3) == 0 ? -1 : static_cast<int>(choice >> 3);
  std::vector<char> text(data + 1, data + size);
  // The copy ends with a zero so the buffer handed to the stream is a C string.
  text.push_back('\0');
  LineStream ls = ls_createFromBuffer(text.data());
  kRunners[runner](ls);
  ls_destroy(ls);
  return 0;
}

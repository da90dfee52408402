// Link recognition in free text: scan in both modes and render. No anchor
// that the renderer writes may lead to a javascript:, data: or vbscript: URL
// once a browser has read its href: character references decoded, tabs and
// line breaks dropped, leading blanks and controls stripped, case folded.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "kelvoUtils.h"

namespace {

// Named references with a one-character ASCII value that can shape a scheme.
struct Named {
  const char *name;
  char value;
};
const Named kNamed[] = {{"colon", ':'},  {"Tab", '\t'},   {"NewLine", '\n'}, {"sol", '/'},
                        {"num", '#'},    {"quest", '?'},  {"amp", '&'},      {"lt", '<'},
                        {"gt", '>'},     {"quot", '"'},   {"apos", '\''},    {"period", '.'},
                        {"comma", ','},  {"lpar", '('},   {"rpar", ')'},     {"plus", '+'},
                        {"hyphen", '-'}, {"lowbar", '_'}, {"semi", ';'},     {"equals", '='}};

bool isDigit(char c, bool hex) {
  return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

// The attribute value as the browser's URL parser receives it.
std::string browserUrl(const std::string &value) {
  std::string out;
  for (size_t i = 0; i < value.size();) {
    if (value[i] != '&') {
      out += value[i++];
      continue;
    }
    size_t j = i + 1;
    if (j < value.size() && value[j] == '#') {
      bool hex = j + 1 < value.size() && (value[j + 1] == 'x' || value[j + 1] == 'X');
      size_t k = j + (hex ? 2 : 1), start = k;
      unsigned long code = 0;
      while (k < value.size() && isDigit(value[k], hex)) {
        if (code < 0x110000)
          code = code * (hex ? 16 : 10) + std::stoul(value.substr(k, 1), nullptr, 16);
        k++;
      }
      if (k > start) {
        if (k < value.size() && value[k] == ';') k++;
        out += code > 0 && code < 0x80 ? static_cast<char>(code) : '?';
        i = k;
        continue;
      }
    } else {
      bool done = false;
      for (const Named &n : kNamed) {
        size_t len = std::strlen(n.name);
        if (value.compare(j, len, n.name) == 0 && j + len < value.size() && value[j + len] == ';') {
          out += n.value;
          i = j + len + 1;
          done = true;
          break;
        }
      }
      if (done) continue;
    }
    out += value[i++];
  }
  std::string url;
  for (char c : out)
    if (c != '\t' && c != '\n' && c != '\r') url += c;
  size_t first = 0;
  while (first < url.size() && static_cast<unsigned char>(url[first]) <= ' ') first++;
  url.erase(0, first);
  for (char &c : url)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return url;
}

bool forbidden(const std::string &url) {
  for (const char *scheme : {"javascript:", "data:", "vbscript:"})
    if (url.compare(0, std::strlen(scheme), scheme) == 0) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  int html = data[0] & 1;
  std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  text = text.c_str();
  int before = hlr_allocCnt;
  Array links = lnk_textParse(text.c_str(), html);
  if (!links) __builtin_trap();
  int last = -1;
  for (int i = 0; i < links->count; i++) {
    TextLink l = arru(links, i, TextLink);
    if (l->position < last || text.compare(l->position, std::strlen(l->text), l->text) != 0)
      __builtin_trap();
    last = l->position + static_cast<int>(std::strlen(l->text));
  }
  Stringa out = lnk_addURLs2text(links, text.c_str());
  if (out) {
    const std::string rendered = stringText(out);
    const std::string open = "<a href=\"";
    for (size_t at = rendered.find(open); at != std::string::npos;
         at = rendered.find(open, at + 1)) {
      size_t end = rendered.find('"', at + open.size());
      if (end == std::string::npos) break;  // not the renderer's: it always closes the value
      const std::string anchor = rendered.substr(at, end + 1 - at);
      if (text.find(anchor) != std::string::npos) continue;  // the text's own markup
      if (forbidden(browserUrl(anchor.substr(open.size(), anchor.size() - open.size() - 1))))
        __builtin_trap();
    }
  }
  stringDestroy(out);
  lnk_textLinksDestroy(links);
  if (hlr_allocCnt != before) __builtin_trap();
  return 0;
}

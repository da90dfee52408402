// Database URLs: a table from database keys to URL templates, a hook for
// report types, and anchors and pop-up links around the URLs.
#include "kelvoUtils/biurl.h"

#include <cstring>
#include <map>
#include <string>

#include "kelvoUtils/html.h"
#include "kelvoUtils/log.h"
#include "web/html_internal.h"

namespace {

// Base URLs of the services; the table's templates hold path and query.
std::map<std::string, std::string> &bases() {
  // Keyed by the service names in the table's second field, plus "fetch" for keys the table lacks.
  // biurl_baseSet can replace a value but nothing adds a service, so every lookup buildInto makes
  // finds an entry. As a function-local static the map is built on first use, so bases may be
  // changed before or after the first URL is built.
  static std::map<std::string, std::string> m = {
      {"ncbi", "https://www.ncbi.nlm.nih.gov"},
      {"amigo", "http://amigo.geneontology.org"},
      {"brenda", "https://www.brenda-enzymes.org"},
      {"ebi", "https://www.ebi.ac.uk"},
      {"pubchem", "https://pubchem.ncbi.nlm.nih.gov"},
      {"sgd", "https://genome-www.stanford.edu"},
      {"mgi", "https://www.informatics.jax.org"},
      {"dsmz", "https://www.dsmz.de"},
      {"espacenet", "https://v3.espacenet.com"},
      {"atcc", "https://www.atcc.org"},
      {"jax", "https://jaxmice.jax.org"},
      {"reactome", "https://reactome.org"},
      {"hgnc", "https://www.genenames.org"},
      {"linkhub", "http://linkhub.gersteinlab.org"},
      {"image", "https://image.hudsonalpha.org"},
      {"expasy", "https://world-2dpage.expasy.org"},
      {"flybase", "https://flybase.org"},
      {"prints", "http://umber.sbs.man.ac.uk"},
      {"smart", "https://smart.embl-heidelberg.de"},
      {"gdb", "http://www.gdb.org"},
      {"blocks", "http://blocks.fhcrc.org"},
      {"wormbase", "https://www.wormbase.org"},
      {"pid", "https://pid.nci.nih.gov"},
      {"subtilist", "http://genolist.pasteur.fr"},
      {"kegg", "https://www.genome.jp"},
      {"drugbank", "https://go.drugbank.com"},
      {"arrayexpress", "https://www.ebi.ac.uk"},
      {"micropat", "https://www.micropat.com"},
      {"intranet", "https://intranet.example.org"},
      {"fetch", "https://seqfetch.example.org"},
  };
  return m;
}

// How the identifier goes into the template.
enum class IdForm { whole, afterSpace, beforeDash };

// One row per database key. key is compared with the caller's key after upper-casing, so each key
// here is written in capitals. service picks the base from bases(), path is the template
// fillTemplate fills, and form chooses which part of the identifier is used.
struct Row {
  const char *key;
  const char *service;
  const char *path;  // one %s for the (encoded) identifier
  IdForm form;
};

// Searched front to back, and the first matching key wins; several keys share one template, as LL
// and EG do. A key missing here does not fail: buildInto sends it to the fetch service instead.
const Row table[] = {
    {"TAXID", "ncbi", "/Taxonomy/Browser/wwwtax.cgi?id=%s", IdForm::whole},
    {"ATCC", "atcc", "/Products/All/%s.aspx", IdForm::whole},
    {"DSMZ", "dsmz", "/human_and_animal_cell_lines/info.php?dsmz_nr=%s", IdForm::afterSpace},
    {"EC", "brenda", "/php/result_flat.php4?ecno=%s", IdForm::whole},
    {"GO", "amigo", "/cgi-bin/amigo/term_details?term=GO:%s", IdForm::whole},
    {"LL", "ncbi", "/gene/%s", IdForm::whole},
    {"EG", "ncbi", "/gene/%s", IdForm::whole},
    {"JAX", "jax", "/strain/%s.html", IdForm::whole},
    {"MGI", "mgi",
     "/javawi2/servlet/WIFetch?page=searchTool&query=MGI%%3A%s&selectedQuery=Accession+IDs",
     IdForm::whole},
    {"CHEBIID", "ebi", "/chebi/searchId.do?chebiId=%s", IdForm::whole},
    {"CHEBI", "ebi", "/chebi/searchId.do?chebiId=%s", IdForm::whole},
    {"DBID", "intranet", "/cgi-bin/dbid?%s", IdForm::whole},
    {"PUBCHEM", "pubchem", "/summary/summary.cgi?sid=%s", IdForm::whole},
    {"PCSID", "pubchem", "/summary/summary.cgi?sid=%s", IdForm::whole},
    {"PCCID", "pubchem", "/summary/summary.cgi?cid=%s", IdForm::whole},
    {"PMID", "ncbi", "/pubmed/%s", IdForm::whole},
    {"REACTOME", "reactome", "/content/detail/%s", IdForm::whole},
    {"HGNC", "hgnc", "/data/hgnc_data.php?hgnc_id=%s", IdForm::whole},
    {"LINKHUB", "linkhub", "/cgi-bin/linkhub?id=%s", IdForm::whole},
    {"IMAGE", "image", "/cgi-bin/clone?id=%s", IdForm::whole},
    {"OMIM", "ncbi", "/entrez/dispomim.cgi?id=%s", IdForm::whole},
    {"SWISS-2DPAGE", "expasy", "/cgi-bin/get-ch2d-entry?%s", IdForm::whole},
    {"FLYBASE", "flybase", "/reports/%s", IdForm::whole},
    {"SGD", "sgd", "/cgi-bin/dbrun/SacchDB?find+SGDID+%s", IdForm::whole},
    {"SGD1", "sgd", "/cgi-bin/dbrun/SacchDB?find+sequence+%s", IdForm::whole},
    {"INTERPRO", "ebi", "/interpro/DisplayIproEntry?ac=%s", IdForm::whole},
    {"PRINTS", "prints", "/cgi-bin/dbbrowser/sprint/searchprintss.cgi?prints_accn=%s",
     IdForm::whole},
    {"SMART", "smart", "/smart/do_annotation.pl?BLAST=DUMMY&DOMAIN=%s", IdForm::whole},
    {"GDB", "gdb", "/gdb-bin/genera/accno?accessionNum=%s", IdForm::whole},
    {"MGD", "mgi", "/searches/accession_report.cgi?id=%s", IdForm::whole},
    {"BLOCKS", "blocks", "/blocks-bin/getblock.pl?%s", IdForm::whole},
    {"WORMPEP", "wormbase", "/db/seq/sequence?name=%s;class=Sequence", IdForm::whole},
    {"PID", "pid", "/search/pathway_landing.shtml?pathway_id=%s", IdForm::whole},
    {"SUBTILIST", "subtilist", "/SubtiList/genome.cgi?external_query+%s", IdForm::whole},
    {"GENEW", "hgnc", "/data/hgnc_data.php?hgnc_id=%s", IdForm::whole},
    {"HSC-2DPAGE", "expasy", "/cgi-bin/hsc-2dpage?%s", IdForm::whole},
    {"KEGG", "kegg", "/dbget-bin/show_pathway?%s", IdForm::whole},
    {"DRUGBANK", "drugbank", "/drugs/%s", IdForm::whole},
    {"ARRAYEXPRESS", "arrayexpress", "/arrayexpress/experiments/%s", IdForm::whole},
    {"MICROPAT", "micropat", "/perl/sunduk/docs?pn=%s", IdForm::whole},
    {"ESPACENET", "espacenet", "/textdoc?DB=EPODOC&IDX=%s&F=0", IdForm::beforeDash},
    // In-house services.
    {"USERINFO", "intranet", "/cgi-bin/userinfo?user=%s", IdForm::whole},
    {"GENE", "intranet", "/cgi-bin/genelookup?gene=%s", IdForm::whole},
    {"SEQCOLL", "intranet", "/cgi-bin/seqcoll?collection=%s", IdForm::whole},
    {"SEQCOLLFILE", "intranet", "/cgi-bin/seqcoll?form=file&collection=%s", IdForm::whole},
    {"VECTOR", "intranet", "/cgi-bin/vectors?id=%s", IdForm::whole},
    {"STRUCTURE", "intranet", "/cgi-bin/structview?id=%s", IdForm::whole},
};

// Template for keys the table lacks; its %s receives the encoded "key:identifier".
const char fetchPath[] = "/cgi-bin/seqfetch?%s";

// Set by biurl_typedBuildRegister; while null, only the table and the fetch fallback build URLs.
BiurlTypedBuildFunc typedBuilder = nullptr;
// Set by biurl_setTypeCheckMode; when nonzero, a type that no hook answers is reported through
// die.
int typeCheckMode = 0;
// Result buffers. Each public function writes one of these and returns a pointer into it, so a
// result stays valid only until the same function runs again; urlTBuf is shared by every anchor
// and pop-up function.
std::string urlBuf, url1Buf, url2Buf, urlTBuf, htmlBuf[4], popupBuf[4];

// Percent-encoding of everything but unreserved characters and ":".
std::string encode(const std::string &s) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  // Bytes are read as unsigned, so bytes above 127 become two hex digits. For example a space
  // becomes %20 and "/" becomes %2F, while "~" and ":" stay as they are.
  for (unsigned char c : s) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
        c == '.' || c == '_' || c == '~' || c == ':') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Every "%s" is replaced with the encoded identifier and every "%%" with one "%"; all other
// characters, a lone "%" included, are copied. The MGI template's "%%3A" thus becomes "%3A" ahead
// of the identifier.
std::string fillTemplate(const char *path, const std::string &encoded) {
  std::string out;
  for (const char *p = path; *p; p++) {
    if (p[0] == '%' && p[1] == '%') {
      out += '%';
      p++;
    } else if (p[0] == '%' && p[1] == 's') {
      out += encoded;
      p++;
    } else {
      out += *p;
    }
  }
  return out;
}

// ASCII-only upper-casing, so "Pmid" finds the PMID row whatever case the caller used.
std::string upper(const char *s) {
  std::string out = s;
  for (char &c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The URL in urlBuf; false when there is none.
bool buildInto(std::string &out, const char *key, const char *identifier, const char *type) {
  // Attempts come in this order: first the registered hook, which gets the type; then, for untyped
  // requests only, the table; then the fetch fallback. The result goes into out, the caller's
  // buffer.
  if (typedBuilder) {
    const char *answer = typedBuilder(key, identifier, type);
    if (answer) {
      out = answer;
      // A non-null answer ends the search even when it is empty; an empty answer gives false, and
      // the caller returns null without trying the table.
      return !out.empty();
    }
  }
  // Typed requests never reach the table, which holds only untyped URLs.
  if (type) {
    if (typeCheckMode) die("biurl_typedBuild2: unknown report type '%s'", type);
    // Without check mode, or if die returns, an unanswered type simply gives no URL.
    return false;
  }
  std::string k = upper(key);
  for (const Row &row : table) {
    if (k != row.key) continue;
    std::string id = identifier;
    // afterSpace keeps what follows the first space, so "ACC 12" gives "12". An identifier without
    // a space is kept whole.
    if (row.form == IdForm::afterSpace) {
      size_t space = id.find(' ');
      if (space != std::string::npos) id = id.substr(space + 1);
    } else if (row.form == IdForm::beforeDash) {
      // beforeDash keeps what precedes the first dash, so "EP1234-A1" gives "EP1234". Without a
      // dash find returns npos, and substr keeps the whole identifier.
      id = id.substr(0, id.find('-'));
    }
    // Example: key "pmid" with identifier "123" matches the PMID row and yields the ncbi base
    // followed by "/pubmed/123".
    out = bases()[row.service] + fillTemplate(row.path, encode(id));
    return true;
  }
  // Unknown keys still get a URL. Key "FOO" with identifier "x y" gives the fetch base plus
  // "/cgi-bin/seqfetch?FOO:x%20y", because encode keeps the colon. buildInto therefore returns
  // false only for typed requests.
  out = bases()["fetch"] + fillTemplate(fetchPath, encode(std::string(key) + ":" + identifier));
  return true;
}

// key and identifier from key:identifier; false (with a message) when empty.
bool splitName(const char *classobjname, const char *function, std::string &key,
               std::string &identifier, bool &hasColon) {
  // A null or empty name is reported under the caller's function name, and false makes every
  // caller give up.
  if (!classobjname || !*classobjname) {
    die("%s: classobjname NULL or empty", function);
    return false;
  }
  const char *colon = std::strchr(classobjname, ':');
  hasColon = colon != nullptr;
  // The split is at the first colon only, so "GO:12:3" gives key "GO" and identifier "12:3".
  // Without a colon, key and identifier keep what the caller passed in, which is empty in every
  // caller here.
  if (colon) {
    key.assign(classobjname, colon);
    identifier = colon + 1;
  }
  return true;
}

char *typedBuild2(std::string &buf, const char *key, const char *identifier, const char *type) {
  // Every public URL and link function ends here. A null or empty key or identifier is reported.
  // The catch turns allocation failures from the string work into a die message and a null result.
  // On success the pointer aims into buf.
  if (!key || !*key || !identifier || !*identifier) {
    die("biurl_typedBuild2: NULL or empty");
    return nullptr;
  }
  try {
    if (!buildInto(buf, key, identifier, type)) return nullptr;
    return &buf[0];
  } catch (...) {
    die("biurl_typedBuild2: out of memory");
    return nullptr;
  }
}

// Anchor (popup false) or pop-up link (popup true) into buf.
char *decorate(std::string &buf, const char *key, const char *identifier, const char *text,
               const char *type, bool popup) {
  try {
    // The default label "key:identifier" is built even when a side is null, so there is text to
    // show when typedBuild2 refuses.
    std::string term = std::string(key ? key : "") + ":" + (identifier ? identifier : "");
    // A caller's text goes in unchanged, as HTML; only the default label is escaped.
    std::string shown = text ? std::string(text) : kelvo::htmlEscape(term.c_str(), false);
    const char *url = typedBuild2(urlTBuf, key, identifier, type);
    // With no URL (null or empty arguments, an unanswered type, an empty hook answer) the label
    // alone is returned, without an anchor.
    if (!url) {
      buf = shown;
    } else if (popup) {
      const char *link = html_getPopupLink(url, shown.c_str(), "biurl", 0);
      // When html_getPopupLink returns null, the plain label is used instead.
      buf = link ? link : shown;
    } else {
      buf = "<a href=\"" + kelvo::htmlEscape(url, false) + "\">" + shown + "</a>";
    }
    return &buf[0];
  } catch (...) {
    die("biurl: out of memory");
    return nullptr;
  }
}

char *decorateName(std::string &buf, const char *classobjname, const char *text, const char *type,
                   bool popup, const char *function) {
  std::string key, identifier;
  bool hasColon = false;
  if (!splitName(classobjname, function, key, identifier, hasColon)) return nullptr;
  // Names such as "GO:", ":12" or "plain" give no URL. Where biurl_build returns null for these,
  // the link functions still return text that can be shown.
  if (!hasColon || key.empty() || identifier.empty()) {
    // No URL can be built: the text alone, or the name as given.
    try {
      buf = text ? std::string(text) : kelvo::htmlEscape(classobjname, false);
      return &buf[0];
    } catch (...) {
      // Unlike decorate's catch, this one returns null without a die message.
      return nullptr;
    }
  }
  return decorate(buf, key.c_str(), identifier.c_str(), text, type, popup);
}

}  // namespace

extern "C" {

// Only existing bases change. An unknown service returns 0 and adds nothing; success returns 1.
// The new base applies to every URL built afterwards, and setting "fetch" changes the fallback.
int biurl_baseSet(const char *service, const char *baseUrl) {
  if (!service || !baseUrl) {
    die("biurl_baseSet: null argument");
    return 0;
  }
  try {
    auto it = bases().find(service);
    if (it == bases().end()) return 0;
    it->second = baseUrl;
    return 1;
  } catch (...) {
    die("biurl_baseSet: out of memory");
    return 0;
  }
}

const char *biurl_baseGet(const char *service) {
  // The pointer aims into the map's string, whose text changes with the next biurl_baseSet for the
  // same service.
  if (!service) return nullptr;
  auto it = bases().find(service);
  return it == bases().end() ? nullptr : it->second.c_str();
}

// The result lives in urlBuf and is overwritten by the next call to this function.
char *biurl_typedBuild2(const char *key, const char *identifier, const char *type) {
  return typedBuild2(urlBuf, key, identifier, type);
}

char *biurl_typedBuild(const char *classobjname, const char *type) {
  std::string key, identifier;
  bool hasColon = false;
  if (!splitName(classobjname, "biurl_typedBuild", key, identifier, hasColon)) return nullptr;
  // A name without a colon gives null without a message. An empty side after the split, as in
  // "GO:", reaches typedBuild2 and is reported there.
  if (!hasColon) return nullptr;
  return typedBuild2(url1Buf, key.c_str(), identifier.c_str(), type);
}

char *biurl_build(const char *classobjname) {
  std::string key, identifier;
  bool hasColon = false;
  if (!splitName(classobjname, "biurl_build", key, identifier, hasColon)) return nullptr;
  if (!hasColon) return nullptr;
  // Untyped, so the hook is asked with a null type, and the table answers when the hook gives
  // null.
  return typedBuild2(url2Buf, key.c_str(), identifier.c_str(), nullptr);
}

char *biurl_build2(const char *key, const char *identifier) {
  // This buffer is separate from urlBuf, so results of biurl_build2 and biurl_typedBuild2 do not
  // overwrite each other.
  static std::string buf;
  return typedBuild2(buf, key, identifier, nullptr);
}

char *biurl_typedBuild2Html(const char *key, const char *identifier, const char *text,
                            const char *type) {
  // Each anchor and pop-up function owns one slot of htmlBuf or popupBuf, while all of them share
  // urlTBuf for the intermediate URL.
  return decorate(htmlBuf[0], key, identifier, text, type, false);
}

char *biurl_typedBuildHtml(const char *classobjname, const char *text, const char *type) {
  return decorateName(htmlBuf[1], classobjname, text, type, false, "biurl_typedBuildHtml");
}

char *biurl_build2Html(const char *key, const char *identifier, const char *text) {
  return decorate(htmlBuf[2], key, identifier, text, nullptr, false);
}

char *biurl_buildHtml(const char *classobjname, const char *text) {
  return decorateName(htmlBuf[3], classobjname, text, nullptr, false, "biurl_buildHtml");
}

char *biurl_typedBuild2Popup(const char *key, const char *identifier, const char *text,
                             const char *type) {
  return decorate(popupBuf[0], key, identifier, text, type, true);
}

char *biurl_typedBuildPopup(const char *classobjname, const char *text, const char *type) {
  return decorateName(popupBuf[1], classobjname, text, type, true, "biurl_typedBuildPopup");
}

char *biurl_build2Popup(const char *key, const char *identifier, const char *text) {
  return decorate(popupBuf[2], key, identifier, text, nullptr, true);
}

char *biurl_buildPopup(const char *classobjname, const char *text) {
  return decorateName(popupBuf[3], classobjname, text, nullptr, true, "biurl_buildPopup");
}

// A null fn removes the hook. The hook's answer is copied straight away, so it only needs to live
// until the hook returns.
void biurl_typedBuildRegister(BiurlTypedBuildFunc fn) { typedBuilder = fn; }

// Any nonzero value turns checking on.
void biurl_setTypeCheckMode(int on) { typeCheckMode = on; }

// Always returns 0.
int biurl_typedBuildConf(void) { return 0; }

}  // extern "C"

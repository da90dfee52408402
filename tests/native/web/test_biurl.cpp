/*
 * Checks the identifier-to-URL builder against a table of names and expected links, then the HTML
 * anchor, popup and report-type forms, a registered typed builder and the messages printed in
 * type-check mode. The fixture extends BalancedTest and, in TearDown, removes any registered
 * builder and sets the type-check mode back to 0.
 */
#include <cstring>
#include <string>

#include "support/capture.h"

using kelvo_test::captureErr;

namespace {

struct BiurlTest : kelvo_test::BalancedTest {
  // The registered builder and the check mode are module-wide, so they are cleared here before the
  // balance check and cannot reach the next test.
  void TearDown() override {
    biurl_typedBuildRegister(nullptr);
    biurl_setTypeCheckMode(0);
    BalancedTest::TearDown();
  }
};

TEST_F(BiurlTest, TableRows) {
  struct Case {
    const char *name, *url;
  } cases[] = {
      {"taxid:9606", "https://www.ncbi.nlm.nih.gov/Taxonomy/Browser/wwwtax.cgi?id=9606"},
      {"GO:0008150", "http://amigo.geneontology.org/cgi-bin/amigo/term_details?term=GO:0008150"},
      {"Mgi:97490",
       "https://www.informatics.jax.org/javawi2/servlet/"
       "WIFetch?page=searchTool&query=MGI%3A97490&selectedQuery=Accession+IDs"},
      {"DSMZ:ACC 123", "https://www.dsmz.de/human_and_animal_cell_lines/info.php?dsmz_nr=123"},
      {"DSMZ:123", "https://www.dsmz.de/human_and_animal_cell_lines/info.php?dsmz_nr=123"},
      {"ESPACENET:EP1234-A1", "https://v3.espacenet.com/textdoc?DB=EPODOC&IDX=EP1234&F=0"},
      {"sgd1:YAL001C",
       "https://genome-www.stanford.edu/cgi-bin/dbrun/SacchDB?find+sequence+YAL001C"},
      // Unknown keys go to the fetch service, key case kept.
      {"Qex:ZX1", "https://seqfetch.example.org/cgi-bin/seqfetch?Qex:ZX1"},
      // Identifiers are percent-encoded.
      {"PMID:1\"><x", "https://www.ncbi.nlm.nih.gov/pubmed/1%22%3E%3Cx"},
      {"nocolon", nullptr},
  };
  for (const Case &c : cases) {
    // A null expected URL marks input without a colon, which must give a null pointer.
    const char *url = biurl_build(c.name);
    if (!c.url)
      EXPECT_EQ(url, nullptr) << c.name;
    else
      EXPECT_STREQ(url, c.url) << c.name;
  }
  // baseSet returns 1 for a known base name and 0 for an unknown one; the standard host is put
  // back right away.
  EXPECT_EQ(biurl_baseSet("ncbi", "http://mirror:8080"), 1);
  EXPECT_STREQ(biurl_build2("pmid", "5"), "http://mirror:8080/pubmed/5");
  biurl_baseSet("ncbi", "https://www.ncbi.nlm.nih.gov");
  EXPECT_EQ(biurl_baseSet("nosuch", "x"), 0);
}

TEST_F(BiurlTest, AnchorsAndReportTypes) {
  EXPECT_STREQ(biurl_buildHtml("PMID:123", "paper"),
               "<a href=\"https://www.ncbi.nlm.nih.gov/pubmed/123\">paper</a>");
  EXPECT_STREQ(biurl_build2Html("EC", "1.1.1.1", nullptr),
               "<a href=\"https://www.brenda-enzymes.org/php/result_flat.php4?ecno=1.1.1.1\">"
               "EC:1.1.1.1</a>");
  // For the report type this gives plain text, not an anchor.
  EXPECT_STREQ(biurl_typedBuild2Html("GO", "1", nullptr, "report"), "GO:1");
  // rfind with position 0 tests that the result starts with a javascript link.
  EXPECT_EQ(std::string(biurl_buildPopup("PMID:1", nullptr)).rfind("<a href=\"javascript:", 0), 0u);

  // The builder answers only for type "r"; its string is static, so the pointer it returns stays
  // valid after the lambda ends. For any other type it returns null and the built-in table is
  // used, as the plain go:7 call shows.
  biurl_typedBuildRegister([](const char *key, const char *id, const char *type) -> char * {
    static std::string url;
    if (!type || std::strcmp(type, "r") != 0) return nullptr;
    url = std::string("http://r/") + key + "/" + id;
    return &url[0];
  });
  EXPECT_STREQ(biurl_typedBuild("go:7", "r"), "http://r/go/7");
  EXPECT_STREQ(biurl_build("go:7"),
               "http://amigo.geneontology.org/cgi-bin/amigo/term_details?term=GO:7");
  // Mode 1 makes unknown report types and empty keys print a PROBLEM line on the error console.
  biurl_setTypeCheckMode(1);
  EXPECT_EQ(captureErr([] { EXPECT_EQ(biurl_typedBuild("go:7", "other"), nullptr); }),
            "PROBLEM: biurl_typedBuild2: unknown report type 'other'\n");
  EXPECT_EQ(captureErr([] { biurl_build2("", "x"); }),
            "PROBLEM: biurl_typedBuild2: NULL or empty\n");
  EXPECT_EQ(captureErr([] { biurl_typedBuild(nullptr, nullptr); }),
            "PROBLEM: biurl_typedBuild: classobjname NULL or empty\n");
}

}  // namespace

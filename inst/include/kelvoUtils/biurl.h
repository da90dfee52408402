/* kelvoUtils/biurl.h - URLs of public databases from key:identifier terms,
 * as plain URLs, HTML anchors or pop-up links.
 *
 *   #include <kelvoUtils.h>
 *   #include <stdio.h>
 *
 *   int main(void) {
 *     printf("%s\n", biurl_build("taxid:9606"));           // the Taxonomy browser
 *     printf("%s\n", biurl_buildHtml("PMID:123", "paper")); // <a href="...">paper</a>
 *     biurl_baseSet("fetch", "https://seq.example.org");    // unknown keys go here
 *     printf("%s\n", biurl_build2("qex", "ZX0000001-001"));
 *     return 0;
 *   }
 *
 * The key is compared in upper case with a built-in table (TAXID, GO, EC, LL,
 * EG, PMID, CHEBI, PUBCHEM, INTERPRO, KEGG, OMIM, ... and the in-house keys
 * USERINFO, GENE, SEQCOLL, SEQCOLLFILE, VECTOR, STRUCTURE); every other key
 * gives the sequence fetch service's URL for "key:identifier". Each table row
 * names a service whose base URL (scheme and host) is a setting. Identifiers
 * are percent-encoded before they go into a URL.
 *
 * All results are module-owned (one buffer per function, valid until the
 * next call of that function), or null when no URL can be built.
 */
#ifndef KELVOUTILS_BIURL_H
#define KELVOUTILS_BIURL_H

#include "api.h"

KELVO_BEGIN_DECLS

/* A builder for report types: returns a URL (copied by the caller) or null. */
typedef char *(*BiurlTypedBuildFunc)(const char *key, const char *identifier, const char *type);

/* Base URL ("https://host[:port]") of a service of the table: "ncbi",
 * "amigo", "brenda", "ebi", "pubchem", "sgd", "mgi", "dsmz", "espacenet",
 * "atcc", "jax", "reactome", "hgnc", "linkhub", "image", "expasy", "flybase",
 * "prints", "smart", "gdb", "blocks", "wormbase", "pid", "subtilist", "kegg",
 * "drugbank", "arrayexpress", "micropat", the in-house "intranet" and the
 * sequence "fetch" service. Returns 1, or 0 for an unknown service. */
KELVO_API int biurl_baseSet(const char *service, const char *baseUrl);
/* The base URL of a service, or null for an unknown one (module-owned). */
KELVO_API const char *biurl_baseGet(const char *service);

/* URL for identifier in the database key; a registered builder answers
 * first; with a type it alone decides (no answer: null, or a failure in type
 * check mode). Null or empty key or identifier fail. */
KELVO_API char *biurl_typedBuild2(const char *key, const char *identifier, const char *type);
/* classobjname is key:identifier (split at the first colon; none: null). */
KELVO_API char *biurl_typedBuild(const char *classobjname, const char *type);
KELVO_API char *biurl_build(const char *classobjname);
KELVO_API char *biurl_build2(const char *key, const char *identifier);

/* <a href="URL">text</a>; text null shows key:identifier (escaped); without
 * a URL the text or key:identifier alone. text is markup, written as given. */
KELVO_API char *biurl_typedBuild2Html(const char *key, const char *identifier, const char *text,
                                      const char *type);
KELVO_API char *biurl_typedBuildHtml(const char *classobjname, const char *text, const char *type);
KELVO_API char *biurl_build2Html(const char *key, const char *identifier, const char *text);
KELVO_API char *biurl_buildHtml(const char *classobjname, const char *text);

/* As the Html forms, but a pop-up link into the window "biurl". */
KELVO_API char *biurl_typedBuild2Popup(const char *key, const char *identifier, const char *text,
                                       const char *type);
KELVO_API char *biurl_typedBuildPopup(const char *classobjname, const char *text, const char *type);
KELVO_API char *biurl_build2Popup(const char *key, const char *identifier, const char *text);
KELVO_API char *biurl_buildPopup(const char *classobjname, const char *text);

/* Registers the report-type builder (null: none). */
KELVO_API void biurl_typedBuildRegister(BiurlTypedBuildFunc fn);
/* Non-zero: a report type that no builder answers is a failure. */
KELVO_API void biurl_setTypeCheckMode(int on);
/* Kept for programs that call it: does nothing, returns 0. */
KELVO_API int biurl_typedBuildConf(void);

KELVO_END_DECLS

#endif

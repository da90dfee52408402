/* kelvoUtils/lnk.h - finds URLs, key:identifier terms and link markup in free
 * text and turns them into anchors.
 *
 *   #include <kelvoUtils.h>
 *   #include <stdio.h>
 *
 *   int main(void) {
 *     Stringa out = stringCreate(100);
 *     lnk_text2html("see GO:0008150 and http://h/x.", out);
 *     printf("%s\n", stringText(out));  // both become anchors
 *     stringDestroy(out);
 *     return 0;
 *   }
 *
 * Recognised: key:identifier (type 1; keys "http", "https" and "file" and
 * numbers, "doi" and the host endings de, com, net, gov, org are not keys),
 * and in HTML mode URLs (type 3), <<target>> (type 4) and
 * LINK="target;text" (type 6). In HTML mode nothing inside markup is
 * linked: tags (in any letter case, read as a browser reads them, so a ">"
 * in a quoted attribute value does not end the tag), comments, and the
 * content of existing anchors and of script, style, textarea, title and the
 * like. A link text is at most 256 characters long (a <<target>> link at
 * most 255); the renderer refuses a longer one with a message that quotes it
 * HTML-escaped, and lnk_text2html then leaves its output empty.
 *
 * Rendered targets are escaped, and a type 4 or 6 target becomes an anchor
 * only when a browser would read it as an http, https, ftp, mailto or file
 * URL or as a relative one: the scheme is decided after decoding character
 * references (java&#115;cript:, javascript&colon; ...), dropping tabs and
 * line breaks and folding case; blanks, controls, quotes and unknown
 * references where the scheme stands also give no anchor. Otherwise the text
 * is shown without an anchor, so free text cannot smuggle javascript:,
 * data: or vbscript: into a page.
 */
#ifndef KELVOUTILS_LNK_H
#define KELVOUTILS_LNK_H

#include "api.h"
#include "array.h"
#include "stringa.h"

KELVO_BEGIN_DECLS

typedef struct TextLinkStruct {
  char *text;   /* the matched text (owned) */
  int position; /* offset of the match in the scanned text */
  int type;     /* 1 or 2 key:identifier, 3 URL, 4 <<link>>, 6 LINK="..." */
} * TextLink;

/* A counted link record with a copy of text; null on failure. */
KELVO_API TextLink lnk_textLinkCreate(const char *text, int position, int type);
/* Frees the link; null does nothing. */
KELVO_API void lnk_textLinkDestroy(TextLink link);
/* Frees every link of the array and the array; null does nothing. */
KELVO_API void lnk_textLinksDestroy(Array links);

/* The links of text (html: HTML mode) in ascending position order, without
 * overlaps: a new Array of TextLink that the caller frees with
 * lnk_textLinksDestroy; null on failure. */
KELVO_API Array lnk_textParse(const char *text, int html);
/* A new Stringa (caller owns) with the text and its links rendered; with
 * swMode only "sw" links are touched: an entry name gets " [accession]"
 * from the registered function. Null on failure. */
KELVO_API Stringa lnk_addURLsOrSW2text(Array links, const char *text, int swMode);
KELVO_API Stringa lnk_addURLs2text(Array links, const char *text);
/* HTML-mode scan and rendering of text into out. */
KELVO_API void lnk_text2html(const char *text, Stringa out);
/* fn(link text) -> accession (copied) or null; needed by swMode. */
KELVO_API void lnk_registerSWName2SWAccFunc(char *(*fn)(const char *linkText));

/* Destroy, then set the variable to null. */
#define lnk_textLinkFree(l) ((void)(lnk_textLinkDestroy(l), (l) = NULL))
#define lnk_textLinksFree(a) ((void)(lnk_textLinksDestroy(a), (a) = NULL))

KELVO_END_DECLS

#endif

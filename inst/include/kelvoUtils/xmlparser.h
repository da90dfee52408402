/* kelvoUtils/xmlparser.h - small event-driven XML reader.
 *
 * Register up to five callbacks, hand a LineStream to xmlp_run and receive
 * start-document, start-element (with the attributes), text, end-element and
 * end-document events in document order. The five predefined entities and
 * numeric character references are decoded (references above 255 as UTF-8,
 * 1..255 as one byte); comments, processing instructions and the document
 * type declaration are skipped; CDATA sections arrive as text of their own;
 * whitespace in attribute values becomes spaces. Nothing is validated, and no
 * external entity or DTD is ever read. Problems are stored as warnings named
 * "xmlparser" (see warnAdd) with line and column, and parsing goes on.
 *
 *   #include <kelvoUtils.h>
 *
 *   static int onStart(const char *tag, StringList *attributes) {
 *     const char *id = (const char *)sl_getFirstP(attributes, "id");
 *     romsg("<%s> id=%s", tag, id ? id : "-");
 *     return 1;                      // 0 would stop the run at once
 *   }
 *   static int onText(const char *text) { romsg("text '%s'", text); return 1; }
 *
 *   int main(void) {
 *     char doc[] = "<a id=\"1\"><b>x &amp; y</b></a>\n";
 *     LineStream ls = ls_createFromBuffer(doc);
 *     xmlp_init();
 *     xmlp_register_startElement(onStart);
 *     xmlp_register_text(onText);
 *     int complete = xmlp_run(ls);   // <a> id=1, <b> id=-, text 'x & y'; 1
 *     ls_destroy_func(ls);
 *     return complete ? 0 : 1;
 *   }
 *
 * Texts and the attribute list handed to callbacks belong to the parser and
 * are valid only during the call. In the attribute list each attribute name
 * is a string whose attached pointers are its value texts (const char *), in
 * document order (a repeated attribute has several).
 */
#ifndef KELVOUTILS_XMLPARSER_H
#define KELVOUTILS_XMLPARSER_H

#include "api.h"
#include "linestream.h"
#include "stringlist.h"

KELVO_BEGIN_DECLS

/* Every callback returns non-zero to go on; 0 stops the run at once. */
typedef int (*XmlpDocumentFunc)(void);
typedef int (*XmlpStartElementFunc)(const char *tag, StringList *attributes);
typedef int (*XmlpEndElementFunc)(const char *tag);
typedef int (*XmlpTextFunc)(const char *text);

/* Clears all five callbacks. */
KELVO_API void xmlp_init(void);
/* Each stores one callback (null: none) until xmlp_init or the next
 * registration of the same event; they stay registered for later runs. */
KELVO_API void xmlp_register_startDocument(XmlpDocumentFunc fn);
KELVO_API void xmlp_register_endDocument(XmlpDocumentFunc fn);
KELVO_API void xmlp_register_startElement(XmlpStartElementFunc fn);
KELVO_API void xmlp_register_endElement(XmlpEndElementFunc fn);
KELVO_API void xmlp_register_text(XmlpTextFunc fn);

/* Parses one document from the stream, starting with the start-document
 * event. The run ends when the root element is complete (the end-document
 * event follows with the next character or line end, which is consumed; the
 * rest of that line is dropped), when a callback returns 0, or at the end of
 * the stream ("missing end tag" warning, no end-document event). Returns 1
 * when the document was complete, else 0. A null stream fails. */
KELVO_API int xmlp_run(LineStream ls);

KELVO_END_DECLS

#endif

/* kelvoUtils/xmlbuilder.h - streaming writer of one XML document at a time.
 *
 * Start an element, add attributes while its start tag is still open, add
 * text, end the element, fetch the text. Attribute values (of xmlb_a) and
 * text are escaped; elements without content are written as a start and an
 * end tag, never in the self-closing form.
 *
 *   #include <kelvoUtils.h>
 *
 *   xmlb_doIndentSet(1);
 *   xmlb_init();                     // <?xml version="1.0" encoding="iso-8859-1" ?>
 *   xmlb_es("hits");
 *   xmlb_aInt("count", 1);
 *   xmlb_es("hit");
 *   xmlb_a("name", "A & B");         // name="A &amp; B"
 *   xmlb_t("x<y");                   // x&lt;y
 *   xmlb_ee();
 *   xmlb_ee();
 *   puts(xmlb_get());
 *   // <?xml version="1.0" encoding="iso-8859-1" ?>
 *   // <hits count="1">
 *   //  <hit name="A &amp; B">x&lt;y</hit>
 *   // </hits>
 *
 * Misuse (attribute outside an open start tag, null text, ending with no open
 * element, fetching with open elements) is reported through die() and the
 * call then does nothing.
 */
#ifndef KELVOUTILS_XMLBUILDER_H
#define KELVOUTILS_XMLBUILDER_H

#include "api.h"

KELVO_BEGIN_DECLS

/* Starts a new document: drops the old text, the open elements and an open
 * start tag; the text becomes the XML declaration. Indentation and base level
 * are kept. */
KELVO_API void xmlb_init(void);
/* Non-zero: write a line break and one space per nesting level before every
 * start tag and before the end tag of an element that holds elements. */
KELVO_API void xmlb_doIndentSet(int on);
/* Replaces the text by a standalone="no" declaration and
 * <!DOCTYPE rootName SYSTEM "systemId">. Call after xmlb_init, before the first
 * element. */
KELVO_API void xmlb_doctypeSystem(const char *rootName, const char *systemId);
/* Empties the text (no declaration) for a fragment that goes inside another
 * document at nesting depth level. Call after xmlb_init. */
KELVO_API void xmlb_embedded(int level);
/* Starts element tag; its start tag stays open for attributes. */
KELVO_API void xmlb_es(const char *tag);
/* Attribute with an escaped value; the name is written as given. */
KELVO_API void xmlb_a(const char *name, const char *value);
/* Attribute whose value is written verbatim. */
KELVO_API void xmlb_aRaw(const char *name, const char *value);
/* Attribute with the value printed as "%d". */
KELVO_API void xmlb_aInt(const char *name, int value);
/* Attribute with the value printed by the printf format (one double
 * conversion, for example "%.3g"). */
KELVO_API void xmlb_aDouble(const char *name, double value, const char *format);
/* Escaped character data in the innermost open element. */
KELVO_API void xmlb_t(const char *text);
/* The number printed as "%d" as character data. */
KELVO_API void xmlb_tInt(int value);
/* Ends the innermost open element. */
KELVO_API void xmlb_ee(void);
/* The document text, or null while elements are still open. Owned by the
 * builder: valid until the builder is used again; do not free. */
KELVO_API const char *xmlb_get(void);

KELVO_END_DECLS

#endif

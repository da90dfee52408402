/* kelvoUtils/htmlform.h - filling values into the fields of an HTML form.
 *
 * The page is a Stringa holding HTML; a field is found by the NAME of its
 * form and its own NAME, and its value is set, added to or cleared by
 * editing the markup in place: the VALUE of text-like inputs, the content of
 * a TEXTAREA, CHECKED of check boxes and radio buttons, SELECTED of options.
 * The markup is scanned tag by tag ("<" to the next ">"), not parsed.
 *
 *   #include <kelvoUtils.h>
 *
 *   Stringa page = stringCreate(256);
 *   stringCpy(page, "<form name=q><input type=text name=x value=\"\">"
 *                   "<select name=s><option value=1>1<option value=2>2</select></form>");
 *   htmlform_valueSet(page, "q", "x", "a < b");   // value="a &lt; b"
 *   htmlform_valueSet(page, "q", "s", "2");       // <option value=2 selected>
 *   stringDestroy(page);
 *
 * Values are written HTML-escaped (& < > " ' as references), so text that
 * came from a request cannot add markup or attributes to the page, whether
 * the template quotes its values with double quotes, single quotes or not at
 * all. Attribute values are read as a browser reads them: in double quotes,
 * in single quotes or unquoted, and a ">" inside a quoted value does not end
 * the tag. Option and check-box values
 * match when they equal the value as given or escaped (case-insensitive).
 * Tag names, attribute names and TYPE values are compared case-insensitively,
 * form names exactly, field names case-insensitively. An INPUT without TYPE
 * is a text input.
 */
#ifndef KELVOUTILS_HTMLFORM_H
#define KELVOUTILS_HTMLFORM_H

#include "api.h"
#include "stringa.h"

KELVO_BEGIN_DECLS

/* Finds the INPUT, TEXTAREA or SELECT tag called fieldName inside the FORM
 * called formName (null: any form). Returns 0 when found, 1 when no such
 * form exists, 2 when the form exists but not the field. When found it
 * delivers (each output optional, null when not wanted) the offset of the
 * tag's "<", the offset behind its ">", the tag name and, for INPUT tags,
 * the TYPE attribute (else empty). */
KELVO_API int htmlform_fieldFind(const char *html, const char *formName, const char *fieldName,
                                 int *tagStart, int *tagEnd, Stringa tagName, Stringa inputType);
/* Adds value to the field: appended to a text input's VALUE or a TEXTAREA's
 * content, the option with that value selected (the others unselected in a
 * single-choice select), the check boxes of that value (all for "ON")
 * checked, the radio button of that value checked and the others not.
 * Returns htmlform_fieldFind's result; the page changes only for 0. A VALUE
 * without closing quote or a TEXTAREA without end tag fails (page unchanged). */
KELVO_API int htmlform_valueAdd(Stringa html, const char *formName, const char *fieldName,
                                const char *value);
/* Removes the field's value: empty VALUE, empty TEXTAREA, no CHECKED box or
 * button of that name, no SELECTED option. Same result and failures. */
KELVO_API int htmlform_valueClear(Stringa html, const char *formName, const char *fieldName);
/* Clear, then add; a multiple-choice SELECT filled by the previous add is
 * not cleared, so a row of calls selects several options. */
KELVO_API int htmlform_valueSet(Stringa html, const char *formName, const char *fieldName,
                                const char *value);

KELVO_END_DECLS

#endif

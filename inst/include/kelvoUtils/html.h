/* kelvoUtils/html.h - recurring HTML fragments: links to a CGI program with
 * positional words, pop-up links and buttons, tab-separated text as tables,
 * applet markup and Web Start (JNLP) files.
 *
 *   #include <kelvoUtils.h>
 *   #include <stdio.h>
 *
 *   int main(void) {
 *     html_URLSet("www.example.org", 0, "cgi-bin/show");
 *     html_hlink4("gene", "BRCA2", "<b>BRCA2</b>", NULL, NULL, NULL, NULL);
 *     // <a href="http://www.example.org/cgi-bin/show?gene+BRCA2"><b>BRCA2</b></a>
 *     html_printPopupLink("http://www.example.org/help", "help", "helpwin", 0);
 *     char tab[] = "name\tvalue\nx\t1\n";
 *     printf("%s", html_tab2table(tab, 1, 1, 0));
 *     return 0;
 *   }
 *
 * Texts called module-owned below stay valid until the next call of the same
 * function; copy what you keep. Printing goes to the output console.
 *
 * Escaping. Link texts, pop-up texts, the CSS attribute text and table cells
 * are markup supplied by the calling program and are written as given:
 * escape data (html_encode) before passing it. URLs and window names that go
 * into attributes and scripts are escaped for that place, so a quote in them
 * cannot end the attribute or the script string; every text written into a
 * JNLP file is escaped. A pop-up URL must be http, https, ftp, mailto, file
 * or relative: window.open of a javascript: or data: URL would run it as
 * this site, so such a URL is refused.
 */
#ifndef KELVOUTILS_HTML_H
#define KELVOUTILS_HTML_H

#include <stdio.h>

#include "api.h"

KELVO_BEGIN_DECLS

/* ---- Links to a fixed CGI program ---- */

/* Link target http://host[:port]/path (no port shown for 0); a negative port
 * fails. Clears the option word. */
KELVO_API void html_URLSet(const char *host, int port, const char *path);
/* Link target prefix/path (as cgiURLCreate2). Clears the option word. */
KELVO_API void html_URLSet2(const char *prefix, const char *path);
/* An option word put before the positional words; null removes it. Needs a
 * link target first. */
KELVO_API void html_URLOptSet(const char *word);
/* The target URL with the option word, w1 and w2 (required) and each of
 * w3..w6 that is not null, URL-encoded and joined by "?" and "+". The text is
 * the URL buffer of cgiURLGet (module-owned); null on failure. */
KELVO_API char *html_clink4(const char *w1, const char *w2, const char *w3, const char *w4,
                            const char *w5, const char *w6);
/* Prints <a href="URL">linkText</a> with the URL of html_clink4. */
KELVO_API void html_hlink4(const char *w1, const char *w2, const char *linkText, const char *w3,
                           const char *w4, const char *w5, const char *w6);

/* ---- Pop-up windows ---- */

/* Attribute text put into pop-up anchors as given, e.g. "class=\"pop\"";
 * null removes it. */
KELVO_API void html_setCSSclass(const char *text);
/* A link (asButton 0) or button that opens url in the window windowName.
 * Width and height 0 leave the size to the browser; scrollbars, resizable and
 * status are 0 or 1, status also switching the toolbar, location and menu
 * bar. Module-owned; null on failure. */
KELVO_API char *html_getPopupLinkAdv(const char *url, const char *text, const char *windowName,
                                     int asButton, int width, int height, int scrollbars,
                                     int resizable, int status);
/* html_getPopupLinkAdv with no size and scroll bars, resizing and bars on. */
KELVO_API char *html_getPopupLink(const char *url, const char *text, const char *windowName,
                                  int asButton);
KELVO_API void html_printPopupLinkAdv(const char *url, const char *text, const char *windowName,
                                      int asButton, int width, int height, int scrollbars,
                                      int resizable, int status);
KELVO_API void html_printPopupLink(const char *url, const char *text, const char *windowName,
                                   int asButton);
/* One number per process (the time in seconds at the first call), for
 * window names that do not clash with other processes. */
KELVO_API int html_uniqueIntGet(void);

/* ---- Tables ---- */

/* Tab-separated text as <TABLE BORDER=border>; empty lines are skipped, the
 * first row is a header row when headerRow is set, an empty cell is &nbsp;.
 * With cellAttributes a field "\attrs\content" becomes <TD attrs>content</TD>.
 * Module-owned; null for a null text. */
KELVO_API char *html_tab2table(const char *text, int headerRow, int border, int cellAttributes);
/* Runs of lines with a tab become tables (as html_tab2table), other non-empty
 * lines are followed by <br>. Module-owned; null for a null text. */
KELVO_API char *html_text2tables(const char *text, int headerRow, int border, int cellAttributes);

/* ---- Applets ---- */

/* Writes the opening object tag with code and archive parameters to f and
 * starts a new parameter list and embed tag. */
KELVO_API void html_appletTagOpen(FILE *f, const char *archive, const char *code, int width,
                                  int height);
/* Adds a parameter (null value: empty). A double quote in name or value, or a
 * name that is not a plain attribute name (letters, digits, "_-.:"), fails.
 * The value is written escaped (& < > ' as references), so the applet
 * receives exactly the text given. */
KELVO_API void html_appletParam(const char *name, const char *value);
/* Writes the parameters, the embed tag and the closing tags. */
KELVO_API void html_appletTagClose(void);

/* ---- Java Web Start ---- */

/* The publisher written as the JNLP vendor; default "kelvoUtils". */
KELVO_API void html_webstartVendorSet(const char *vendor);
/* Writes the head of a JNLP file to f (title required; homepage, icon,
 * description and maxHeapSize optional) and starts new jar and argument
 * lists for mainClass. */
KELVO_API void html_webstartOpen(FILE *f, const char *codebase, const char *title,
                                 const char *homepage, const char *description, const char *icon,
                                 int allPermissions, const char *maxHeapSize,
                                 const char *mainClass);
KELVO_API void html_webstartAddJar(const char *href);
KELVO_API void html_webstartAddArg(const char *arg);
/* Writes the jars, the application and its arguments, and ends the file. */
KELVO_API void html_webstartClose(void);

KELVO_END_DECLS

#endif

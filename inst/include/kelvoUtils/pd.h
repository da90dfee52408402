/* kelvoUtils/pd.h - the common frame of the site's HTML pages: head with
 * title, icons and style sheet, a header area with logo, site name and page
 * title, a menu bar with the user and sign-in/out link, the main area and an
 * optional footer with powered-by badges.
 *
 *   #include <kelvoUtils.h>
 *
 *   char *user = NULL;                   // from wwwsess_check: who is signed in
 *   pd_siteHostSet("www.example.org");   // once, from the program's settings
 *   pd_html();
 *   pd_head("Search");
 *   pd_bodySetTitle("Compound search");
 *   pd_bodySetLink("/help.html", "Help");
 *   pd_body(NULL, user);                 // user null: "[unknown]", sign-in link
 *   printf("<p>the page itself</p>\n");
 *   pd_bodyClose(1);
 *
 * Everything goes to the output console in call order; layout and look come
 * from the site's style sheet through the classes vlx_header, vlx_menubar,
 * vlx_menubarmiddle, vlx_menubarright, vlx_menubarsub, vlx_headerleft_logo,
 * vlx_headerleft_text, vlx_headercenter, vlx_main, vlx_footer and
 * vlx_technologies. Site resources are http URLs on the site host:
 * /favicon.ico, /favicon_ani.gif, /vlxcss/velunixa.css (port 80),
 * /vlxcss/velunixa_logo_small.png, the login program /vlxgi/identwwwvlxgi and
 * the badges in /vlxcss.
 *
 * Text and markup: the head title (pd_head) and the user name are text and
 * are written HTML-escaped. Link targets (pd_bodySetLink, pd_badgeLinkSet)
 * are URLs, written quoted and escaped as attribute values, so a query that
 * carries request data stays one attribute; a target whose scheme is not
 * http, https, ftp, mailto or file (javascript:, data:, ...) is refused. The
 * extra head text (pd_headAdd), the body title (pd_bodySetTitle), the menu
 * link texts (pd_bodySetLink) and the body attributes are the program's own
 * markup, written as given: escape any request data in them first
 * (html_encodeS).
 */
#ifndef KELVOUTILS_PD_H
#define KELVOUTILS_PD_H

#include "api.h"

KELVO_BEGIN_DECLS

/* The site host of every site URL (copied; default "localhost"). A host with
 * characters outside letters, digits and ".-:[]" is refused. */
KELVO_API void pd_siteHostSet(const char *host);
/* The home page a badge links to (an http, https, ftp, mailto or file URL,
 * else refused); badge is its alt text ("poweredByUbuntu",
 * "poweredByPostgres", "poweredByRdkit", "poweredByEmboss",
 * "poweredByLucene"). Unknown badges fail. */
KELVO_API void pd_badgeLinkSet(const char *badge, const char *url);

/* "<!DOCTYPE html>\n<html>". */
KELVO_API void pd_html(void);
/* Appends text to the extra head lines (kept for the process). */
KELVO_API void pd_headAdd(const char *text);
/* The head: title (escaped), viewport, icons, style sheet, the extra head
 * lines. */
KELVO_API void pd_head(const char *title);
/* The page title in the header centre (copied; null: none). */
KELVO_API void pd_bodySetTitle(const char *title);
/* Appends " | <a href='href' class=vlx_header>text</a>" to the menu links
 * (kept for the process); href is escaped, text is markup. A href with
 * another scheme than http, https, ftp, mailto or file is refused. */
KELVO_API void pd_bodySetLink(const char *href, const char *text);
/* Body start (with bodyAttributes when not empty), header area and menu bar,
 * then opens the main area. user null: "[unknown]" and a sign-in link;
 * "[currently logging in or out]": no sign link; else a sign-out link. */
KELVO_API void pd_body(const char *bodyAttributes, const char *user);
/* Closes the main area; withFooter adds the footer and the badges; ends
 * the document. */
KELVO_API void pd_bodyClose(int withFooter);

KELVO_END_DECLS

#endif

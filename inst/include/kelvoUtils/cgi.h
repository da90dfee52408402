/* kelvoUtils/cgi.h - CGI programs: the response header, form fields,
 * cookies, URL and HTML encoding, URL building.
 *
 * The module serves one request per process; all its state is module-level.
 *
 *   #include <kelvoUtils.h>
 *   #include <stdio.h>
 *
 *   int main(void) {
 *     cgiInit();                      // header before any message
 *     cgiEncodingSet("utf-8");
 *     cgiGet2Post();                  // a GET request: read the query string
 *     const char *seen = cgiReadCookie("seen");
 *     cgiHeaderCookie("text/html", cgiConstructCookie("seen", "yes", 3600));
 *     Stringa value = stringCreate(32);
 *     const char *name;
 *     cgiGetInit();
 *     while ((name = cgiGetNext(value)) != NULL) {
 *       printf("<p>%s = ", html_encodeS(name));
 *       printf("%s</p>\n", html_encodeS(stringText(value)));
 *     }
 *     printf("<p>cookie: %s</p>\n", seen ? "back again" : "first visit");
 *     stringDestroy(value);
 *     return 0;
 *   }
 *
 * Texts marked "module-owned" below stay valid until the next call of the
 * same function; copy what you keep and never free them.
 *
 * The header goes to the error console. Under a web server (SERVER_SOFTWARE
 * set) cgiInit joins standard error to standard output, so the header and
 * every message reach the client, preceded by a header when none was written.
 */
#ifndef KELVOUTILS_CGI_H
#define KELVOUTILS_CGI_H

#include "api.h"
#include "stringa.h"

KELVO_BEGIN_DECLS

/* ---- Environment and header ---- */

/* Call once at program start. Under a web server joins descriptor 2 to
 * descriptor 1 (failures are reported and the program goes on); in every
 * environment registers the header hook for die, warn, usage and romsg, so
 * that a message in a CGI process follows a "text/html" header. */
KELVO_API void cgiInit(void);
/* 1 when HTTP_HOST, HTTP_USER_AGENT or HTTP_ACCEPT is set, else 0. */
KELVO_API int cgiIsCGI(void);
/* Adds "Content-disposition: attachment; filename=<filename>" to the next
 * header (once). A file name with a line break is refused. */
KELVO_API void cgiContentDispositionSet(const char *filename);
/* -1: no Expires line (initial); 0: a date 10 hours in the past (no
 * caching); >0: now plus that many seconds. Fails below -1 and after the
 * header was printed. */
KELVO_API void cgiExpiresSet(int seconds);
/* Adds "Location: <url>" to the header (a copy; cannot be removed). A URL
 * with a line break is refused. */
KELVO_API void cgiRedirSet(const char *url);
/* Charset of the content type; null or "" removes it. A line break is refused. */
KELVO_API void cgiEncodingSet(const char *encoding);
/* Writes the header once, when the process is a CGI program. Null means
 * "text/html"; "" only marks the header as printed (for programs that write
 * their own). The content type is written as given. */
KELVO_API void cgiHeader(const char *contentType);
/* 1 once a header was written or declared written. */
KELVO_API int cgiHeaderIsPrinted(void);
/* cgiHeader with a "Set-Cookie: <cookie>" line right after the Content-Type
 * line. A cookie text with a line break is refused (no header is written). */
KELVO_API void cgiHeaderCookie(const char *contentType, const char *cookie);
/* Domain attribute of constructed cookies (a copy); null removes it. A
 * domain with a line break is refused. */
KELVO_API void cgiDomainSet(const char *domain);

/* ---- Form data ---- */

/* Makes the query string the form data (for GET requests) and returns it, or
 * returns null and changes nothing when QUERY_STRING is absent or empty. */
KELVO_API char *cgiGet2Post(void);
/* The largest request body (CONTENT_LENGTH) that the form readers take,
 * here and in cgimp.h; default 64 MiB (67108864 bytes), at most INT_MAX. A
 * larger body is refused with a message before anything is allocated or
 * read. A negative limit fails. */
KELVO_API void cgiBodyLimitSet(int maxBytes);
KELVO_API int cgiBodyLimitGet(void);
/* Drops the form data; the next request for a pair reads the body again. */
KELVO_API void cgiGet2PostReset(void);
/* Starts (or restarts) the iteration over the form's name/value pairs. */
KELVO_API void cgiGetInit(void);
/* Next pair: returns the decoded name (module-owned) and writes the decoded
 * value into value; null at the end, after which cgiGetInit is needed again.
 * The body is read on first use: CONTENT_LENGTH must be a decimal from 0 to
 * the body limit (cgiBodyLimitSet) and that many bytes must arrive on
 * standard input. A field without
 * "=" ends the form ("a=1&flag" gives one pair); a value keeps every "="
 * after the first. */
KELVO_API char *cgiGetNext(Stringa value);
/* Like cgiGetNext, but the next field must be called name. Returns 1, or 0
 * after a failure (no more fields, null or empty name, another field). */
KELVO_API int cgiGetNextNamed(const char *name, Stringa value);
/* Value (module-owned) of the first field with exactly this name, or null.
 * Searches from the start; an iteration in progress goes on behind it. */
KELVO_API char *cgiGetByName(const char *name);
/* cgiGetByName that fails when the field is missing. */
KELVO_API char *cgiGetByNameM(const char *name);

/* ---- Encoding ---- */

/* URL encoding into out (cleared first): ASCII letters, digits and "-.:_"
 * stay, every other byte becomes %XX. */
KELVO_API void cgiEncodeWord(const char *in, Stringa out);
/* URL encoding into a module-owned text; null on failure. */
KELVO_API char *cgiEncodeW(const char *in);
/* URL decoding in place: "+" is a space, "%XY" one byte. A "%" without two
 * following characters fails and leaves s unchanged. The text ends at a
 * decoded zero byte. */
KELVO_API void cgiDecodeWord(Stringa s);
/* HTML escaping of < > & " into out (cleared first): safe in element text
 * and in double-quoted attribute values (not in single-quoted ones, where
 * "'" stays). With keepTags, <b>, </b>, <em>, </em>, </a> and anchors of the
 * exact form <a href="target"> stay, where the target, read as a browser
 * reads it (references decoded, tabs and line breaks dropped), is relative
 * or an http, https, ftp, mailto or file URL; an input that begins with
 * "<html>" is copied unchanged. */
KELVO_API void html_encode(const char *in, Stringa out, int keepTags);
/* html_encode without keepTags into a module-owned text; null on failure. */
KELVO_API char *html_encodeS(const char *in);

/* ---- Cookies ---- */

/* Module-owned text for a Set-Cookie line: name=<URL-encoded value>, an
 * expiry date now plus expiresInSeconds (none for 0), path=/, the domain of
 * cgiDomainSet, HttpOnly, SameSite=Lax, and Secure when HTTPS is "on". A null
 * or empty name, or one with a line break, ";" or "=", fails (null). */
KELVO_API char *cgiConstructCookie(const char *name, const char *value, int expiresInSeconds);
/* Decoded value (module-owned) of the last cookie called exactly name in
 * HTTP_COOKIE, or null. A quoted value runs to the closing quote. */
KELVO_API char *cgiReadCookie(const char *name);

/* ---- URL building (one URL at a time) ---- */

/* "http://host[:port]/path" (no port when it is 0). */
KELVO_API void cgiURLCreate(const char *host, int port, const char *path);
/* "prefix/path", or prefix alone when path is null. */
KELVO_API void cgiURLCreate2(const char *prefix, const char *path);
/* Appends "?" (first) or "+" (later) and the encoded word. */
KELVO_API void cgiURLAdd(const char *word);
/* Appends "?" (first) or "&" (later), the encoded name and, when value is not
 * null, "=" and the encoded value. */
KELVO_API void cgiURLAddNV(const char *name, const char *value);
KELVO_API void cgiURLAddNVInt(const char *name, int value);
KELVO_API void cgiURLAddInt(int value);
/* The URL built so far (module-owned), or null when none was created. */
KELVO_API char *cgiURLGet(void);

KELVO_END_DECLS

#endif

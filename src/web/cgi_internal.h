// Internal: entry points of the CGI module for the tests and fuzz targets.
#ifndef KELVO_WEB_CGI_INTERNAL_H
#define KELVO_WEB_CGI_INTERNAL_H

#include <cstddef>
#include <string>

namespace kelvo {

// Back to the state of a fresh process (header not printed, no form data,
// no settings), so that one test process can play several requests.
void cgiResetState();
// Makes the given bytes the form data, as cgiGet2Post does with the query string.
void cgiFormSet(const char *data, size_t length);
// CONTENT_LENGTH must be a plain decimal from 0 to INT_MAX; false otherwise
// (also for null).
bool cgiParseContentLength(const char *text, int *length);
// Whether a request body of length bytes may be read (cgiBodyLimitSet);
// false after a message that names function.
bool cgiBodyLengthAllowed(const char *function, int length);
// Reads exactly length bytes from standard input (descriptor 0, never
// more); false when fewer arrive.
bool cgiReadStdin(char *buffer, int length);
// Whether a link target, written into an href as it stands (character
// references and all), leads a browser to an http, https, ftp, mailto or
// file URL or to a relative one. Decided on the URL as the browser reads it
// (references decoded, tab and line breaks dropped, case folded); false for
// any other scheme (javascript:, data:, vbscript: ...), for unknown
// references where the scheme would be, and for blanks, controls, quotes
// and angle brackets anywhere.
bool linkTargetSafe(const char *target);
// The scheme test alone, for a URL that is written escaped (so the browser
// reads exactly this text): http, https, ftp, mailto, file or relative.
bool linkSchemeSafe(const std::string &url);
// Where markup that begins at text[at] == '<' ends, read as a browser
// tokenizes it (quoted attribute values may hold ">"; comments end at
// "-->"), or npos when the "<" starts no markup ("< b", "<3").
// Unterminated markup runs to the end of the text (complete, when not null,
// tells which). The lower-case name of a start tag goes to name when it is
// not null (empty for anything else).
size_t htmlMarkupEnd(const std::string &text, size_t at, std::string *name,
                     bool *complete = nullptr);
// HTML escaping as html_encode does it, into a std::string.
std::string htmlEscape(const char *in, bool keepTags);

}  // namespace kelvo

#endif

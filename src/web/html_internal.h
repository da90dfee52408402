// Internal: helpers of the HTML module shared with the link modules and tests.
#ifndef KELVO_WEB_HTML_INTERNAL_H
#define KELVO_WEB_HTML_INTERNAL_H

#include <string>

#include "kelvoUtils/linestream.h"
#include "kelvoUtils/word.h"
#include "web/cgi_internal.h"

namespace kelvo {

// Text for an HTML attribute value in single or double quotes: < > " ' and,
// with ampersands set, & become entities.
std::string htmlAttr(const char *s, bool ampersands = true);
// Back to the state of a fresh process.
void htmlResetState();

}  // namespace kelvo

#endif

// Internal: the XML parser driven by any source of lines, so that tests,
// benchmarks and fuzzing can feed it without a LineStream.
#ifndef KELVO_XML_XMLPARSER_INTERNAL_H
#define KELVO_XML_XMLPARSER_INTERNAL_H

namespace kelvo {

// Returns the next line without its line end, or null at the end.
using XmlLineSource = char *(*)(void *source);

// The whole of xmlp_run over lines taken from next(source).
int xmlpRunLines(XmlLineSource next, void *source);

}  // namespace kelvo

#endif

// Internal: items and sections shared by the microarray file readers.
#ifndef KELVO_MICROARRAY_MASECTION_H
#define KELVO_MICROARRAY_MASECTION_H

#include <cstddef>

#include "kelvoUtils/array.h"
#include "kelvoUtils/hlr.h"
#include "kelvoUtils/linestream.h"
#include "kelvoUtils/maitem.h"

namespace kelvo {
namespace ma {

// New empty Array of MaItem.
Array newItems();
// Appends the item "name<sep>value" whose separator is at sep.
void addItem(Array items, const char *line, const char *sep);
// Frees the item strings and the array; null does nothing.
void destroyItems(Array items);
MaItem *findItem(Array items, const char *name);

// Frees every section and the array; null does nothing.
void destroySections(Array sections);
MaSection *findSection(Array sections, const char *name);

// The first section of that name, else null with the warning
// "<function>: section %s not found".
MaSection *sectionOrWarn(Array sections, const char *section, const char *function);
// Value of the first item of that name in the section; null with the
// warnings "<function>: section %s not found" / "<function>: item %s not found".
char *sectionItemValue(Array sections, const char *section, const char *item, const char *function);
// Number of items of the section; 0 with the section warning.
int sectionItemCount(Array sections, const char *section, const char *function);

// For a line that begins with '[': true and the length of the name up to
// the first ']', false when there is no ']'.
bool sectionNameLength(const char *line, size_t *length);

// The three section-file layouts.
enum class Layout { kCif, kCdf, kExp };
// Reads the whole stream into a new Array of MaSection *; null after a
// message (prefixed with creator, e.g. "ifo_create") on a format error.
Array readSections(LineStream ls, Layout layout, const char *creator);

// A new file object (a pointer to a record whose field is `sections`) read
// from the stream; null on a format error.
template <class File>
File createFile(LineStream ls, Layout layout, const char *creator) {
  Array sections = readSections(ls, layout, creator);
  if (!sections) return nullptr;
  File file = static_cast<File>(hlr_calloc(1, sizeof(*file)));
  if (!file) {
    destroySections(sections);
    return nullptr;
  }
  file->sections = sections;
  return file;
}

}  // namespace ma
}  // namespace kelvo

#endif

// Chip information (CIF) files.
#include "kelvoUtils/ciffile.h"

#include "kelvoUtils/hlr.h"
#include "kelvoUtils/log.h"
#include "microarray/masection.h"

extern "C" {

CifFile ifo_create(LineStream ls) {
  // Uses the shared section reader in the CIF layout, where items are name=value; null on a format
  // error.
  return kelvo::ma::createFile<CifFile>(ls, kelvo::ma::Layout::kCif, "ifo_create");
}

void ifo_destroy_func(CifFile cif) {
  if (!cif) {
    die("ifo_destroy_func: no ciffile object");
    return;
  }
  // Sections, their items and any cell tables are freed before the record itself.
  kelvo::ma::destroySections(cif->sections);
  hlr_free(cif);
}

char *ifo_valueGet(CifFile cif, const char *section, const char *item) {
  if (!cif) {
    die("ifo_valueGet: no ciffile object");
    return nullptr;
  }
  // The value is owned by the file object and stays valid until ifo_destroy_func; a missing
  // section or item gives null with a warning.
  return kelvo::ma::sectionItemValue(cif->sections, section, item, "ifo_valueGet");
}

int ifo_numItemGet(CifFile cif, const char *section) {
  if (!cif) {
    die("ifo_numItemGet: no ciffile object");
    return 0;
  }
  return kelvo::ma::sectionItemCount(cif->sections, section, "ifo_numItemGet");
}

int ifo_nameValueGet(CifFile cif, const char *section, int index, char **name, char **value) {
  if (!cif) {
    die("ifo_nameValueGet: no ciffile object");
    return 0;
  }
  MaSection *found = kelvo::ma::sectionOrWarn(cif->sections, section, "ifo_nameValueGet");
  if (!found) return 0;
  // Index runs from 0 to the item count minus one in file order; out of range only warns, and name
  // and value are then left untouched.
  if (index < 0 || index >= arrayMax(found->items)) {
    warn("ifo_nameValueGet: less than %d items in section", index);
    return 0;
  }
  MaItem *entry = arrp(found->items, index, MaItem);
  // Either output pointer may be null to skip it; the strings stay owned by the file object.
  if (name) *name = entry->name;
  if (value) *value = entry->value;
  return 1;
}

}  // extern "C"

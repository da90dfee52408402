// Experiment (EXP) files.
#include "kelvoUtils/expfile.h"

#include "kelvoUtils/hlr.h"
#include "kelvoUtils/log.h"
#include "microarray/masection.h"

extern "C" {

ExpFile efo_create(LineStream ls) {
  // In the EXP layout name and value are separated by a tab, and lines before the first section
  // are skipped.
  return kelvo::ma::createFile<ExpFile>(ls, kelvo::ma::Layout::kExp, "efo_create");
}

void efo_destroy_func(ExpFile exp) {
  if (!exp) {
    die("efo_destroy_func: no expfile object");
    return;
  }
  kelvo::ma::destroySections(exp->sections);
  hlr_free(exp);
}

char *efo_valueGet(ExpFile exp, const char *section, const char *item) {
  if (!exp) {
    die("efo_valueGet: no expfile object");
    return nullptr;
  }
  // The value belongs to the file object until efo_destroy_func; null with a warning if section or
  // item is missing.
  return kelvo::ma::sectionItemValue(exp->sections, section, item, "efo_valueGet");
}

int efo_numSectionParamGet(ExpFile exp, const char *section) {
  if (!exp) {
    die("efo_numSectionParamGet: no expfile object");
    return 0;
  }
  // Items are counted in file order, repeated names included.
  return kelvo::ma::sectionItemCount(exp->sections, section, "efo_numSectionParamGet");
}

int efo_sectionParamGet(ExpFile exp, const char *section, int index, char **name, char **value) {
  // Outputs are cleared first, so every failing return leaves them null.
  if (name) *name = nullptr;
  if (value) *value = nullptr;
  if (!exp) {
    die("lfo_sectionParamGet: no expfile object");
    return 0;
  }
  MaSection *found = kelvo::ma::sectionOrWarn(exp->sections, section, "efo_sectionParamGet");
  if (!found) return 0;
  // Index must be 0 to item count minus one; unlike ifo_nameValueGet an out-of-range index calls
  // die.
  if (index < 0 || index >= arrayMax(found->items)) {
    die("efo_sectionParamGet: no such index");
    return 0;
  }
  MaItem *entry = arrp(found->items, index, MaItem);
  if (name) *name = entry->name;
  if (value) *value = entry->value;
  return 1;
}

}  // extern "C"

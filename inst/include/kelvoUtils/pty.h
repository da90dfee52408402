/* kelvoUtils/pty.h - property files: key/value lines read into a table
 * sorted by key.
 *
 *   #include <kelvoUtils.h>
 *
 *   int main(void) {
 *     Properties props = pty_create();
 *     pty_load(props, "server.properties");  // e.g. "port = 8080", "name: demo"
 *     const char *port = pty_getProperty(props, "port");     // null if absent
 *     const char *name = pty_getPropertyChecked(props, "name");  // fails if absent
 *     if (port && name) romsg("%s on %s", name, port);
 *     pty_destroy(props);                    // props == NULL
 *     return hlr_allocCnt;                   // 0
 *   }
 *
 * A line is split at its first colon, blank or '='; the key is the text
 * before it and the value what follows the whole run of such characters, so
 * "a=1", "a: 1" and "a 1" all give the key a and the value 1. The value may
 * itself hold blanks, colons and '='. A line without any of the three has no
 * pair and is skipped. The first line for a key wins; later ones are
 * ignored.
 *
 * Returned values belong to the table: valid until pty_destroyFunc.
 */
#ifndef KELVOUTILS_PTY_H
#define KELVOUTILS_PTY_H

#include "api.h"
#include "array.h"

KELVO_BEGIN_DECLS

typedef struct PropertyStruct {
  char *key;   /* owned */
  char *value; /* owned */
} Property;

typedef struct PropertiesStruct {
  Array pairs; /* of Property, sorted by key (strcmp), keys unique */
} * Properties;

/* New empty table. Release with pty_destroyFunc. */
KELVO_API Properties pty_create(void);
/* Adds the pairs of the file's lines. A file that cannot be opened is
 * reported through die() with the reason and adds nothing. */
KELVO_API void pty_load(Properties props, const char *fileName);
/* The value of key, or null. */
KELVO_API char *pty_getProperty(Properties props, const char *key);
/* The value of key; a missing key fails with "Could not read property '%s'
 * from Properties." and gives null. */
KELVO_API char *pty_getPropertyChecked(Properties props, const char *key);
/* Frees keys, values and the table; null does nothing. */
KELVO_API void pty_destroyFunc(Properties props);
#define pty_destroy(p) ((void)(pty_destroyFunc(p), (p) = NULL))

KELVO_END_DECLS

#endif

/* kelvoUtils/api.h - linkage, visibility and attribute macros shared by every
 * public header of the library.
 *
 *   #include <kelvoUtils/api.h>
 *   KELVO_BEGIN_DECLS
 *   KELVO_API int my_function(const char *fmt, ...) KELVO_PRINTF(1, 2);
 *   KELVO_END_DECLS
 */
#ifndef KELVOUTILS_API_H
#define KELVOUTILS_API_H

#ifdef __cplusplus
#define KELVO_BEGIN_DECLS extern "C" {
#define KELVO_END_DECLS }
#else
#define KELVO_BEGIN_DECLS
#define KELVO_END_DECLS
#endif

/* Everything the library exports carries KELVO_API; the build hides all else. */
#if defined(__GNUC__) || defined(__clang__)
#define KELVO_API __attribute__((visibility("default")))
#define KELVO_PRINTF(fmtIndex, firstArg) __attribute__((format(printf, fmtIndex, firstArg)))
#else
#define KELVO_API
#define KELVO_PRINTF(fmtIndex, firstArg)
#endif

#endif

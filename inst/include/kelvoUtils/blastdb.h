/* kelvoUtils/blastdb.h - reads the entries of a sequence search database
 * (index, header and packed sequence files, layout versions 4 and 5) one by
 * one.
 *
 *   #include <kelvoUtils.h>
 *
 *   int main(void) {
 *     char *header, *seq;
 *     if (bdb_open("/data/db/swissprot", 1) < 0) return 1;  // .pin .phr .psq
 *     while (bdb_read_next(&header, &seq))
 *       printf(">%s\n%s\n", header, seq);
 *     return 0;
 *   }
 *
 * One database is open at a time; bdb_open closes the one before. The index
 * file is read whole at bdb_open; the header and sequence files stay open
 * until the last entry has been read (or the next bdb_open).
 *
 * Header text: the title of the entry's first definition line, exactly as
 * the database tool stored it (of any length; blastdbcmd -outfmt %t shows
 * the same text). The header record is a binary-encoded list of definition
 * lines; its bytes 0-6 open the list, the first line, its title field and
 * the text, byte 7 holds the text's length - the length itself when below
 * 128, else 0x80 + k followed by k length bytes, most significant first
 * (0x81 L, 0x82 H L, ...) - and the text follows the length bytes, without
 * a terminating zero. A line without title gives "". A record of another
 * layout, or whose length field runs past the record, stops the reading
 * with a message.
 *
 * Sequences: proteins in upper-case one-letter codes ('@' for code 0, '*'
 * for 25, 'O' for 26, 'J' for 27, 'X' for higher codes); nucleotides as
 * "acgt" with ambiguous bases as m, r, s, v, w, y, h, k, d, b, n (x for a
 * code of a single base).
 */
#ifndef KELVOUTILS_BLASTDB_H
#define KELVOUTILS_BLASTDB_H

#include "api.h"

KELVO_BEGIN_DECLS

/* Opens the database at path (without extension): reads "<path>.pin" (or
 * ".nin" when isProtein is 0), then opens ".phr" and ".psq" (".nhr",
 * ".nsq"). Returns the descriptor of the open sequence file, or -1 with a
 * message when a file cannot be opened, the index is malformed or of a
 * format version other than 4 and 5 ("bdb_open: could not open database
 * <index file>" for a missing index). */
KELVO_API int bdb_open(const char *path, int isProtein);

/* Next entry: sets *header and *sequence (either pointer may be null) to
 * module text valid until the next call and returns 1; returns 0 when every
 * entry has been read (the files are then closed; further calls keep
 * returning 0), when no database is open, or after a read error or an entry
 * whose header record is malformed (with a message; the files are closed
 * then too). */
KELVO_API int bdb_read_next(char **header, char **sequence);

KELVO_END_DECLS

#endif

/* kelvoUtils.h - the whole public interface of the kelvoUtils library.
 *
 * Native programs:
 *   cc prog.c $(pkg-config --cflags --libs kelvoUtils)
 * R packages: LinkingTo: kelvoUtils, then #include <kelvoUtils.h>.
 *
 *   #include <kelvoUtils.h>
 *   int main(void) {
 *     romsg("hello from %s", "kelvoUtils");
 *     return hlr_allocCnt;   // 0: nothing left allocated
 *   }
 *
 * Every header below compiles as C and as C++.
 */
#ifndef KELVOUTILS_H
#define KELVOUTILS_H

/* runtime frame */
#include "kelvoUtils/log.h"
#include "kelvoUtils/hlr.h"
#include "kelvoUtils/endec.h"

/* containers and text */
#include "kelvoUtils/array.h"
#include "kelvoUtils/stringa.h"
#include "kelvoUtils/text.h"
#include "kelvoUtils/word.h"
#include "kelvoUtils/linestream.h"
#include "kelvoUtils/stringlist.h"
#include "kelvoUtils/altr.h"

/* command line and configuration */
#include "kelvoUtils/arg.h"

/* sequence analysis */
#include "kelvoUtils/sequtil.h"
#include "kelvoUtils/algutil.h"

/* report parsers */
#include "kelvoUtils/blastparser.h"

/* statistics and numerics */
#include "kelvoUtils/mv.h"
#include "kelvoUtils/rcp.h"
#include "kelvoUtils/stat.h"

/* web */
#include "kelvoUtils/cgi.h"
#include "kelvoUtils/cgimp.h"
#include "kelvoUtils/htmlform.h"
#include "kelvoUtils/pd.h"
#include "kelvoUtils/wwwsess.h"

/* XML */
#include "kelvoUtils/xmlbuilder.h"
#include "kelvoUtils/xmlparser.h"

#endif

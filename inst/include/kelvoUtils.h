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
#include "kelvoUtils/avl.h"
#include "kelvoUtils/hash.h"
#include "kelvoUtils/altr.h"

/* command line and configuration */
#include "kelvoUtils/arg.h"
#include "kelvoUtils/pty.h"
#include "kelvoUtils/rdbu.h"
#include "kelvoUtils/eval.h"

/* sequence analysis */
#include "kelvoUtils/sequtil.h"
#include "kelvoUtils/algutil.h"
#include "kelvoUtils/seqalign.h"
#include "kelvoUtils/patmatch.h"
#include "kelvoUtils/seqprop.h"
#include "kelvoUtils/seqa.h"
#include "kelvoUtils/promoter.h"
#include "kelvoUtils/blastdb.h"

/* report parsers */
#include "kelvoUtils/blastparser.h"
#include "kelvoUtils/fastaparser.h"
#include "kelvoUtils/hmmerparser.h"
#include "kelvoUtils/alignparser.h"
#include "kelvoUtils/patternparser.h"
#include "kelvoUtils/msfparser.h"
#include "kelvoUtils/primer3parser.h"
#include "kelvoUtils/phraplightparser.h"
#include "kelvoUtils/genewiseparser.h"

/* statistics and numerics */
#include "kelvoUtils/mv.h"
#include "kelvoUtils/rcp.h"
#include "kelvoUtils/stat.h"
#include "kelvoUtils/cmb.h"
#include "kelvoUtils/geom.h"
#include "kelvoUtils/gral.h"
#include "kelvoUtils/hc.h"

/* web */
#include "kelvoUtils/cgi.h"
#include "kelvoUtils/html.h"
#include "kelvoUtils/biurl.h"
#include "kelvoUtils/lnk.h"
#include "kelvoUtils/forest.h"
#include "kelvoUtils/cgimp.h"
#include "kelvoUtils/htmlform.h"
#include "kelvoUtils/pd.h"
#include "kelvoUtils/wwwsess.h"

/* XML */
#include "kelvoUtils/xmlbuilder.h"
#include "kelvoUtils/xmlparser.h"

/* graphics */
#include "kelvoUtils/bitmap.h"
#include "kelvoUtils/graph.h"

/* chemistry */
#include "kelvoUtils/chem.h"

/* microarray files */
#include "kelvoUtils/maitem.h"
#include "kelvoUtils/chipfile.h"
#include "kelvoUtils/cellfile.h"
#include "kelvoUtils/ciffile.h"
#include "kelvoUtils/cdffile.h"
#include "kelvoUtils/expfile.h"

#endif

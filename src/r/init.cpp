// R's entry into the library: routine registration and the native functions
// published to other packages.
#include <R.h>
#include <R_ext/Rdynload.h>
#include <Rinternals.h>

#include "kelvoUtils.h"

namespace {

const R_CallMethodDef callMethods[] = {
    {nullptr, nullptr, 0},
};

}  // namespace

extern "C" KELVO_API void R_init_kelvoUtils(DllInfo *info) {
  R_registerRoutines(info, nullptr, callMethods, nullptr, nullptr);
  R_useDynamicSymbols(info, FALSE);
  R_forceSymbols(info, TRUE);
  R_RegisterCCallable("kelvoUtils", "usage", reinterpret_cast<DL_FUNC>(usage));
  R_RegisterCCallable("kelvoUtils", "hlr_callocs", reinterpret_cast<DL_FUNC>(hlr_callocs));
}

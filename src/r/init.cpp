// R's entry into the library: routine registration and the native functions
// published to other packages.
#include <R.h>
#include <R_ext/Rdynload.h>
#include <Rinternals.h>

#include "kelvoUtils.h"
#include "r/routines.h"

namespace {

// Each entry gives a .Call name, its routine and its argument count; the all-null entry ends the
// table, as R_registerRoutines requires.
const R_CallMethodDef callMethods[] = {
    {"pwdecode", reinterpret_cast<DL_FUNC>(kelvo::rPwdecode), 1},
    {"mmatch", reinterpret_cast<DL_FUNC>(kelvo::rMmatch), 3},
    {"trim", reinterpret_cast<DL_FUNC>(kelvo::rTrim), 3},
    {nullptr, nullptr, 0},
};

// Other packages fetch these functions with R_GetCCallable under the package name "kelvoUtils" and
// the name given here.
void publish(const char *name, DL_FUNC function) {
  R_RegisterCCallable("kelvoUtils", name, function);
}

}  // namespace

extern "C" KELVO_API void R_init_kelvoUtils(DllInfo *info) {
  R_registerRoutines(info, nullptr, callMethods, nullptr, nullptr);
  // Only the registered routines can be looked up; dynamic symbol search is off, and R code must
  // call them through their symbol objects.
  R_useDynamicSymbols(info, FALSE);
  R_forceSymbols(info, TRUE);
  publish("arg_init", reinterpret_cast<DL_FUNC>(arg_init));
  publish("arg_isInit", reinterpret_cast<DL_FUNC>(arg_isInit));
  publish("arg_getPos", reinterpret_cast<DL_FUNC>(arg_getPos));
  publish("arg_present", reinterpret_cast<DL_FUNC>(arg_present));
  publish("strReplace", reinterpret_cast<DL_FUNC>(strReplace));
  publish("usage", reinterpret_cast<DL_FUNC>(usage));
  publish("hlr_callocs", reinterpret_cast<DL_FUNC>(hlr_callocs));
}

// R's package checks look for at least one source file directly in src/; the
// modules live in the subfolders, so this file only names the R build.
namespace kelvo {
extern const char kRBuildName[];
const char kRBuildName[] = "kelvoUtils R package";
}  // namespace kelvo

# The R routines against base R, with the R package bench. The package is
# installed from this tree into a temporary library for the run.
set -euo pipefail
if ! Rscript -e 'quit(status = !requireNamespace("bench", quietly = TRUE))' 2>/dev/null; then
  echo "installing the R package bench (r-cran-bench)"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends r-cran-bench \
    >/dev/null || { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    --no-install-recommends r-cran-bench >/dev/null; }
fi
lib=$(mktemp -d)
trap 'rm -rf "$lib"' EXIT
src=$(cd "$KELVO_BENCH_DIR/.." && pwd)
MAKEFLAGS=-j2 R CMD INSTALL --no-test-load -l "$lib" "$src" >"$lib/install.log" 2>&1 ||
  { cat "$lib/install.log"; exit 1; }
R_LIBS="$lib" Rscript "$KELVO_BENCH_DIR/r_bench.R"

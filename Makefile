# kelvoUtils: one source tree, two builds (R package and libkelvoUtils.so).
#   make demo           build and install both forms, run the showcase programs
#                       and compare their output with examples/demo.expected
#   make check          native tests (sanitizers and release, in random order),
#                       C consumer, header examples, exports, fuzz replays,
#                       R CMD check and the R tests, the showcase output
#   make demo-expected  store the showcase output as the expected one (after a
#                       change of a showcase's output that is meant)
SHELL := /bin/bash
JOBS ?= 2
PREFIX ?= /usr/local
RELEASE := build/release
ASAN := build/asan
BENCH := build/bench
FUZZ := build/fuzz
RCHECK := build/rcheck
RPKG := build/rpkg
RLIB := build/rlib
DEMO_EXPECTED := examples/demo.expected

# Debian packages the builds and tests need; `make deps` installs what is missing.
DEB_PACKAGES := r-base-dev r-cran-testthat cmake g++ make libgtest-dev libbenchmark-dev \
  pkg-config binutils apache2 lighttpd curl libexpat1-dev libssl-dev chromium python3 time \
  ncbi-blast+ python3-rdkit openbabel

.PHONY: all deps build native-check native-release native-asan rcheck rpkg rlib check demo \
  demo-check demo-expected install bench fuzz clean

all: build

deps:
	@missing=$$(for p in $(DEB_PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "installing:" $$missing; \
	  export DEBIAN_FRONTEND=noninteractive; \
	  apt-get update -qq && apt-get install -y -qq --no-install-recommends $$missing >/dev/null; \
	fi

$(RELEASE)/Makefile $(ASAN)/Makefile: CMakeLists.txt
	@true

build:
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(RELEASE) -j$(JOBS)

# ctest in random order in build folder $(1), with further ctest options $(2)
# and environment settings $(3). Every suite also runs whole in one process,
# shuffled by GoogleTest with a random seed; the seed is printed, and
# TEST_SEED=<seed> replays that order. The tests get a TMPDIR of their own,
# which they must leave empty.
ctest_random = seed=$${TEST_SEED:-$$((RANDOM % 99999 + 1))}; \
  echo "GoogleTest shuffle seed $$seed (replay: TEST_SEED=$$seed make $@)"; \
  tmp=$$(mktemp -d); \
  (cd $(1) && $(3) TMPDIR=$$tmp GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=$$seed \
    ctest --output-on-failure --schedule-random -j$(JOBS) $(2)); status=$$?; \
  left=$$(ls -A $$tmp); rm -rf $$tmp; \
  if [ -n "$$left" ]; then echo "native tests left files in TMPDIR:" $$left; status=1; fi; \
  [ $$status -eq 0 ] || { echo "native tests failed in $(1) (GoogleTest shuffle seed $$seed)"; exit 1; }
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The release suite runs twice: a test that leaves something behind fails.
native-release: build
	@$(call ctest_random,$(RELEASE),--repeat until-fail:2)

native-asan:
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DKELVO_SANITIZE=ON -DKELVO_EXAMPLES=OFF >/dev/null
	cmake --build $(ASAN) -j$(JOBS)
	@$(call ctest_random,$(ASAN),,$(SANITIZER_ENV))

native-check: native-asan native-release

# The NOTEs of R CMD check that README.md explains; any other NOTE fails.
RCHECK_NOTES := checking for GNU extensions in Makefiles|checking installed package size

# R CMD build + R CMD check; any ERROR, WARNING or unexplained NOTE fails. The
# package's library exports what libkelvoUtils.so exports, and R_init_kelvoUtils.
rcheck:
	rm -rf $(RCHECK) && mkdir -p $(RCHECK)
	cd $(RCHECK) && R CMD build --no-manual --no-build-vignettes ../.. >build.log 2>&1 || { cat build.log; exit 1; }
	cd $(RCHECK) && MAKEFLAGS=-j$(JOBS) _R_CHECK_FUTURE_FILE_TIMESTAMPS_=false \
	  _R_CHECK_SYSTEM_CLOCK_=0 R CMD check --no-manual kelvoUtils_*.tar.gz >check.log 2>&1; \
	  status=$$?; cat check.log; \
	  if [ $$status -ne 0 ] || grep -E '^Status: .*(ERROR|WARNING)' check.log >/dev/null; then \
	    cat kelvoUtils.Rcheck/00install.out 2>/dev/null | tail -40; \
	    cat kelvoUtils.Rcheck/tests/testthat.Rout.fail 2>/dev/null | tail -80; \
	    echo "R CMD check failed"; exit 1; fi; \
	  if grep -E '^\* .* \.\.\. NOTE$$' check.log | grep -v -E '$(RCHECK_NOTES)'; then \
	    echo "R CMD check: the NOTE above is not explained in README.md"; exit 1; fi
	tests/native/check-exports.sh $(RCHECK)/kelvoUtils.Rcheck/kelvoUtils/libs/kelvoUtils.so \
	  tests/native/exported-symbols.txt R_init_kelvoUtils

# The R package's source tarball, built from the tree ($(RPKG)).
rpkg:
	rm -rf $(RPKG) && mkdir -p $(RPKG)
	cd $(RPKG) && R CMD build --no-manual --no-build-vignettes ../.. >build.log 2>&1 || { cat build.log; exit 1; }

# The R package in a library of this tree's own ($(RLIB)), for the showcases.
rlib: rpkg
	rm -rf $(RLIB) && mkdir -p $(RLIB)
	MAKEFLAGS=-j$(JOBS) R CMD INSTALL --no-test-load -l $(RLIB) $(RPKG)/kelvoUtils_*.tar.gz \
	  >$(RPKG)/install.log 2>&1 || { cat $(RPKG)/install.log; exit 1; }

check: deps
	$(MAKE) native-check
	$(MAKE) rcheck
	$(MAKE) demo-check
	@echo "make check: all passed"

# The R package is installed from its tarball, so that no object file is left
# in the tree.
install: deps build rpkg
	cmake --install $(RELEASE) --prefix $(PREFIX) >/dev/null
	ldconfig
	MAKEFLAGS=-j$(JOBS) R CMD INSTALL --no-test-load $(RPKG)/kelvoUtils_*.tar.gz \
	  >build/r-install.log 2>&1 || { cat build/r-install.log; exit 1; }

# Runs the showcases of the programs in folder $(1) with the R library path $(2)
# (empty: R's own) and compares their output, variable fields masked, with
# $(DEMO_EXPECTED); $(3) "tee" shows the output as it comes.
demo_compare = set -eo pipefail; mkdir -p build; \
  $(if $(2),R_LIBS="$(2)$${R_LIBS:+:$$R_LIBS}") bash examples/demo.sh $(1) 2>&1 | $(if $(3),tee,cat >) build/demo.out; \
  bash examples/demo-mask.sh $(1) <build/demo.out >build/demo.masked; \
  diff -u $(DEMO_EXPECTED) build/demo.masked || \
  { echo "The showcase output differs from $(DEMO_EXPECTED) ('-' stored, '+' now);"; \
    echo "if the change is meant, store the new output: make demo-expected"; exit 1; }

demo: deps
	$(MAKE) install
	@$(call demo_compare,$(RELEASE)/examples,,tee)
	@echo "make demo: the showcase output is as expected"

# The showcases of the release build with the R package of R CMD check.
demo-check: build
	@test -d $(RCHECK)/kelvoUtils.Rcheck/kelvoUtils || { echo "demo-check needs make rcheck first"; exit 1; }
	@$(call demo_compare,$(RELEASE)/examples,$(CURDIR)/$(RCHECK)/kelvoUtils.Rcheck,)
	@echo "showcase output: as expected"

# Stores the showcase output (masked) as the expected one: run it when a
# change of a showcase's output is meant, and commit examples/demo.expected.
demo-expected: build rlib
	set -o pipefail; R_LIBS="$(CURDIR)/$(RLIB)$${R_LIBS:+:$$R_LIBS}" \
	  bash examples/demo.sh $(RELEASE)/examples 2>&1 | \
	  bash examples/demo-mask.sh $(RELEASE)/examples >$(DEMO_EXPECTED).new
	mv $(DEMO_EXPECTED).new $(DEMO_EXPECTED)
	@echo "stored $(DEMO_EXPECTED); review it with git diff, then commit it"

bench: deps
	cmake -S . -B $(BENCH) -DCMAKE_BUILD_TYPE=Release -DKELVO_BENCH=ON -DKELVO_TESTS=OFF >/dev/null
	cmake --build $(BENCH) -j$(JOBS)
	bash bench/run.sh $(BENCH)

fuzz:
	@command -v clang++ >/dev/null || { apt-get update -qq && apt-get install -y -qq --no-install-recommends clang >/dev/null; }
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=Debug -DKELVO_FUZZ=ON \
	  -DKELVO_TESTS=OFF -DKELVO_EXAMPLES=OFF >/dev/null
	cmake --build $(FUZZ) -j$(JOBS)
	bash fuzz/run.sh $(FUZZ)

clean:
	rm -rf build src/*.o src/*/*.o src/*.so

# kelvoUtils: one source tree, two builds (R package and libkelvoUtils.so).
#   make demo    build and install both forms, run the showcase programs
#   make check   native tests (sanitizers and release), C consumer, exports,
#                R CMD check and the R tests
SHELL := /bin/bash
JOBS ?= 2
PREFIX ?= /usr/local
RELEASE := build/release
ASAN := build/asan
BENCH := build/bench
FUZZ := build/fuzz
RCHECK := build/rcheck

# Debian packages the builds and tests need; `make deps` installs what is missing.
DEB_PACKAGES := r-base-dev r-cran-testthat cmake g++ make libgtest-dev libbenchmark-dev \
  pkg-config binutils apache2 lighttpd curl libexpat1-dev python3-rdkit openbabel chromium

.PHONY: all deps build native-check native-release native-asan rcheck check demo \
  install bench fuzz clean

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

native-release: build
	cd $(RELEASE) && ctest --output-on-failure -j$(JOBS)

native-asan:
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DKELVO_SANITIZE=ON -DKELVO_EXAMPLES=OFF >/dev/null
	cmake --build $(ASAN) -j$(JOBS)
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j$(JOBS)

native-check: native-asan native-release

# R CMD build + R CMD check; any ERROR or WARNING fails, NOTEs are listed in README.md.
rcheck:
	rm -rf $(RCHECK) && mkdir -p $(RCHECK)
	cd $(RCHECK) && R CMD build --no-manual --no-build-vignettes ../.. >build.log 2>&1 || { cat build.log; exit 1; }
	cd $(RCHECK) && MAKEFLAGS=-j$(JOBS) _R_CHECK_FUTURE_FILE_TIMESTAMPS_=false \
	  _R_CHECK_SYSTEM_CLOCK_=0 R CMD check --no-manual kelvoUtils_*.tar.gz >check.log 2>&1; \
	  status=$$?; cat check.log; \
	  if [ $$status -ne 0 ] || grep -E '^Status: .*(ERROR|WARNING)' check.log >/dev/null; then \
	    cat kelvoUtils.Rcheck/00install.out 2>/dev/null | tail -40; \
	    cat kelvoUtils.Rcheck/tests/testthat.Rout.fail 2>/dev/null | tail -80; \
	    echo "R CMD check failed"; exit 1; fi

check: deps
	$(MAKE) native-check
	$(MAKE) rcheck
	@echo "make check: all passed"

install: deps build
	cmake --install $(RELEASE) --prefix $(PREFIX) >/dev/null
	ldconfig
	MAKEFLAGS=-j$(JOBS) R CMD INSTALL --no-test-load . >build/r-install.log 2>&1 || { cat build/r-install.log; exit 1; }

demo: deps
	$(MAKE) install
	bash examples/demo.sh $(RELEASE)/examples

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

# The two commands a host author needs: `make demo` and `make test`.
# Both install what the machine lacks (Debian's packages) on first use.
SHELL := /bin/bash
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc)
NATIVE := build/native
WIN32 := build/win32

.PHONY: deps test test-native test-win32 build-native build-win32 dist demo bench fuzz clean

deps:
	@scripts/install_deps.sh

$(NATIVE)/CMakeCache.txt: | deps
	cmake --preset native >/dev/null

$(WIN32)/CMakeCache.txt: | deps
	cmake --preset win32 >/dev/null

build-native: deps $(NATIVE)/CMakeCache.txt
	cmake --build $(NATIVE) -j $(JOBS)

build-win32: deps $(WIN32)/CMakeCache.txt
	cmake --build $(WIN32) -j $(JOBS)

test-native: build-native
	ctest --test-dir $(NATIVE) --output-on-failure -j $(JOBS)

test-win32: build-win32
	scripts/wine_prefix.sh
	scripts/wine_warm.sh
	ctest --test-dir $(WIN32) --output-on-failure -j $(JOBS); rc=$$?; scripts/wine_stop.sh; exit $$rc

test: test-native test-win32 test-fuzz

# A short run of each fuzz target, where clang is there.
.PHONY: test-fuzz
test-fuzz: | deps
	@if command -v clang++ >/dev/null; then scripts/fuzz.sh 20; else echo "clang++ not found: fuzzing skipped"; fi

FUZZ_SECONDS ?= 600
fuzz: | deps
	scripts/fuzz.sh $(FUZZ_SECONDS)

# Reply reading against two general JSON libraries; not part of test.
bench:
	scripts/install_deps.sh --bench
	cmake --preset bench >/dev/null
	cmake --build build/bench -j $(JOBS)
	build/bench/bench/reply_read_bench
	$(MAKE) $(WIN32)/CMakeCache.txt && scripts/bench_e2e.sh

# The main command: a real search through the DLL, the CLI and the stand-in
# application. QUERY, DIR, EXCLUDE and COUNT pick the search (defaults:
# "search" in this repository, leaving out build/).
demo: build-win32
	scripts/wine_prefix.sh
	scripts/demo.sh

dist: build-win32
	rm -rf dist
	cmake --install $(WIN32) --prefix dist

clean:
	rm -rf build dist

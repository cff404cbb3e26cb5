# The two commands a host author needs: `make demo` and `make test`.
# Both install what the machine lacks (Debian's packages) on first use.
SHELL := /bin/bash
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc)
NATIVE := build/native
WIN32 := build/win32
WIN64 := build/win64
DEMO := build/demo

.PHONY: deps demo-deps test test-native test-win32 test-win64 build-native build-win32 build-win64 dist package demo bench \
	fuzz clean

deps:
	@scripts/install_deps.sh

demo-deps:
	@scripts/install_deps.sh --demo

$(NATIVE)/CMakeCache.txt: | deps
	cmake --preset native -DZELVAN_DEVELOPER=ON >/dev/null

$(WIN32)/CMakeCache.txt: | deps
	cmake --preset win32 -DZELVAN_DEVELOPER=ON >/dev/null

build-native: deps $(NATIVE)/CMakeCache.txt
	cmake --build $(NATIVE) -j $(JOBS)

build-win32: deps $(WIN32)/CMakeCache.txt
	cmake --build $(WIN32) -j $(JOBS)

$(WIN64)/CMakeCache.txt: | deps
	cmake --preset win64 -DZELVAN_DEVELOPER=ON >/dev/null

build-win64: deps $(WIN64)/CMakeCache.txt
	cmake --build $(WIN64) -j $(JOBS)

test-native: build-native
	ctest --test-dir $(NATIVE) --output-on-failure -j $(JOBS)

# Each Windows tree's tests start and stop Wine in its own prefix themselves
# (the "wine" fixture), as any ctest run of the tree does.
test-win32: build-win32
	ctest --test-dir $(WIN32) --output-on-failure -j $(JOBS)

# The 64-bit suite and the tests across architectures (which run the win32
# tree's programs too), in the 64-bit prefix.
test-win64: build-win32 build-win64
	ctest --test-dir $(WIN64) --output-on-failure -j $(JOBS)

test: test-native test-win32 test-win64 test-fuzz

# A short run of each fuzz target, where clang is there.
.PHONY: test-fuzz
test-fuzz: | deps
	@if command -v clang++ >/dev/null; then scripts/fuzz.sh 20; else echo "clang++ not found: fuzzing skipped"; fi

FUZZ_SECONDS ?= 600
fuzz: | deps
	scripts/fuzz.sh $(FUZZ_SECONDS)

# Reply reading against three general JSON libraries, then whole searches
# under Wine through the 32-bit and the 64-bit DLL; not part of test.
bench:
	scripts/install_deps.sh --bench
	cmake --preset bench >/dev/null
	cmake --build build/bench -j $(JOBS)
	build/bench/bench/reply_read_bench --rate-file=build/bench/native_read_rate.txt
	$(MAKE) $(WIN32)/CMakeCache.txt $(WIN64)/CMakeCache.txt
	NATIVE_READ_RATE_FILE=build/bench/native_read_rate.txt scripts/bench_e2e.sh $(WIN32) $(WIN64)

# The main command: a real search through the DLL, the CLI and the stand-in
# application. QUERY, FILTER, DIR, EXCLUDE and COUNT pick the search
# (defaults: "search" in this repository, leaving out build/). A tree of its own without
# the tests, so that it needs neither their packages nor their build time.
$(DEMO)/CMakeCache.txt: | demo-deps
	cmake --preset demo >/dev/null

demo: demo-deps $(DEMO)/CMakeCache.txt
	cmake --build $(DEMO) -j $(JOBS) --target zelvanlib zelvan-find zelvan_app
	scripts/wine_prefix.sh
	scripts/demo.sh

# Both DLLs in one tree: one include/, one lib/, one CMake package.
dist: build-win32 build-win64
	rm -rf dist
	cmake --install $(WIN32) --prefix dist
	cmake --install $(WIN64) --prefix dist

# The SDK archive: the dist tree with the tools (zelvan-find for both
# architectures, the stand-in application in standin/), the npm package
# beside it, and SHA256SUMS over both. Builds only what it ships, not the
# tests.
PACKAGE_TARGETS := zelvanlib_release zelvanlib_import_libs zelvan-find
package: deps $(WIN32)/CMakeCache.txt $(WIN64)/CMakeCache.txt
	cmake --build $(WIN32) -j $(JOBS) --target $(PACKAGE_TARGETS) zelvan_app
	cmake --build $(WIN64) -j $(JOBS) --target $(PACKAGE_TARGETS)
	rm -f build/zelvanlib-*.tgz
	bindings/node/pack.sh $(WIN32) $(WIN64) build >/dev/null
	scripts/package.sh

clean:
	rm -rf build dist

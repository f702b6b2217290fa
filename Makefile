# Thin entry points; the work is in scripts/, package.json and CMakeLists.txt.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja

.PHONY: all deps web web-e2e native native-san program run test test-only bench clean

all: native

deps:
	@scripts/install-deps

web: deps
	npm run --silent build

# The test-only page build; the native build adds its program when dist-e2e/ exists.
web-e2e: deps
	npm run --silent build:e2e

native: web
	cmake -S . -B build $(CMAKE_FLAGS) >/dev/null
	cmake --build build -j $(JOBS)

# Unit tests run in a build instrumented with ASan, UBSan and LeakSanitizer.
native-san: web
	cmake -S . -B build-san $(CMAKE_FLAGS) -DQUILLON_SANITIZE=ON >/dev/null
	cmake --build build-san -j $(JOBS)

# The program alone: the tests and benchmarks are built by `make test` and `make bench`.
program: web
	cmake -S . -B build $(CMAKE_FLAGS) >/dev/null
	cmake --build build -j $(JOBS) --target quillon

run: program
	scripts/run-app

test: web-e2e native native-san
	scripts/run-tests

# Runs the suites against what is already built.
test-only:
	scripts/run-tests

bench: web-e2e native
	scripts/run-benchmarks

clean:
	rm -rf dist build build-san test-results

# Two commands matter: `make demo` and `make test` (see README.md).
JOBS ?= $(shell nproc)
GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
CTEST_ARGS ?= --output-on-failure -j $(JOBS) --timeout 600

.PHONY: all deps build build-asan demo test test-normal test-asan bench format clean

all: build

# Header-only libraries the build needs from Debian, installed when missing (as root, without prompts).
deps:
	@test -f /usr/include/nanoflann.hpp || { \
	  echo "Installing libnanoflann-dev"; \
	  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq libnanoflann-dev; }

# The normal build is the Release configuration that users build; a tree configured otherwise is
# configured again.
build: deps
	@grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' build/CMakeCache.txt 2>/dev/null || \
	  cmake -S . -B build $(GEN) -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j $(JOBS)

build-asan: deps
	@test -f build-asan/CMakeCache.txt || cmake -S . -B build-asan $(GEN) -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_BENCH=OFF
	cmake --build build-asan -j $(JOBS)

demo: build
	build/bin/hostsh --interactive --plugin build/plug-ins/kelvane.so examples/demo.mel

test-normal: build
	ctest --test-dir build $(CTEST_ARGS)

test-asan: build-asan
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir build-asan $(CTEST_ARGS)

# Every suite twice: a normal build, then one under AddressSanitizer and UndefinedBehaviorSanitizer.
test: test-normal test-asan

bench: build
	@for b in build/bin/bench_*; do echo "== $$b"; $$b; done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-asan

# Two commands matter: `make demo` and `make test` (see README.md).
JOBS ?= $(shell nproc)
GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
CTEST_ARGS ?= --output-on-failure -j $(JOBS) --timeout 600

.PHONY: all deps build build-asan build-fuzz fuzz demo test test-normal test-asan bench format clean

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

# libFuzzer targets, built by clang in their own tree so that the gcc builds stay as they are; each runs
# FUZZ_SECONDS, all side by side.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := mel_text texts scene_file
build-fuzz: deps
	@test -f build-fuzz/CMakeCache.txt || CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz $(GEN) \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_FUZZ=ON -DKV_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))

fuzz: build-fuzz
	fuzz/run.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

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
	rm -rf build build-asan build-fuzz

# The two commands of the README:
#   make run   installs what is missing, builds, and starts the program
#   make test  installs what is missing, builds, and runs every test (also under ASan+UBSan)

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja

.PHONY: run test deps configure program build build-asan build-fuzz fuzz lint test-main test-asan bench package clean

# The program alone: tests, benchmarks and fuzz seeds are built by the targets that run them.
run: program
	./$(BUILD)/tellwick

test: build lint build-asan fuzz test-asan test-main

deps:
	./tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo

program: configure
	cmake --build $(BUILD) -j $(JOBS) --target tellwick

build: configure
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DTELLWICK_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)

build-fuzz: deps
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTELLWICK_FUZZ=ON -DBUILD_TESTING=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: build-fuzz
	./tools/run-fuzzers.sh $(FUZZ_BUILD)

# clang-tidy and clazy over the sources, as build/ compiles them.
lint: build
	./tools/lint.sh $(BUILD) $(JOBS)

# Leaks are not looked for: Qt and fontconfig keep caches until exit by design.
test-asan: build-asan
	ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

test-main: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Figures, not tests: the sound output and a real scheduled run, each against paplay; how
# close to its deadline a countdown starts its run.
bench: build
	./bench/audio-bench.sh $(BUILD)
	./bench/delivery-bench.sh $(BUILD)
	./bench/countdown-bench.sh $(BUILD)

package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)

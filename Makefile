# The two commands of the README:
#   make run   installs what is missing, builds, and starts the program
#   make test  installs what is missing, builds, and runs every test (also under ASan+UBSan)

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
WIN_BUILD  ?= build-win
# The static Qt and libsndfile of the Windows program, built once per user.
WIN_CACHE  ?= $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/tellwick/qt-6.4.2-mingw
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja

# ARGS are passed to the program by `make run`: `make run ARGS=lists/party.twl`.
ARGS       ?=

.PHONY: run check-run check-paths test deps configure program build build-asan build-fuzz fuzz lint test-main test-asan bench package clean \
  windows windows-deps windows-cache windows-configure windows-all windows-package test-windows \
  windows-linux-tools lint-windows

# The program alone: tests, benchmarks and fuzz seeds are built by the targets that run them.
run: program
	./$(BUILD)/tellwick $(ARGS)

test: build lint check-run build-asan fuzz test-asan check-paths test-main test-windows

# The README's first command, run as it is on the build just made: a recipe that cannot find
# the program fails the suite.
check-run: build
	@$(MAKE) --no-print-directory run ARGS=--version > $(BUILD)/make-run.log 2>&1 || \
	  { cat $(BUILD)/make-run.log >&2; echo "make run failed" >&2; exit 1; }
	@[ "$$(tail -n 1 $(BUILD)/make-run.log)" = "Tellwick 1.0" ] || \
	  { cat $(BUILD)/make-run.log >&2; echo "make run ARGS=--version did not print Tellwick 1.0" >&2; exit 1; }
	@echo "make run: Tellwick 1.0"

# Every path that the README and the scripts name, once everything is built.
check-paths: build build-asan build-fuzz
	./tools/check-paths.sh $(BUILD)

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

# The tests start the real program: an armed message it keeps, or an autostart entry, goes to a
# folder of the build's own, never to the user's state and configuration folders.
test_home = mkdir -p $(1)/test-home/state $(1)/test-home/config && \
  XDG_STATE_HOME=$(CURDIR)/$(1)/test-home/state XDG_CONFIG_HOME=$(CURDIR)/$(1)/test-home/config

# Leaks are not looked for: Qt and fontconfig keep caches until exit by design.
test-asan: build-asan
	$(call test_home,$(ASAN_BUILD)) \
	  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

test-main: build
	$(call test_home,$(BUILD)) ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Figures, not tests: the sound output and a real scheduled run, each against paplay; how
# close to its deadline a countdown starts its run.
bench: build
	./bench/audio-bench.sh $(BUILD)
	./bench/delivery-bench.sh $(BUILD)
	./bench/countdown-bench.sh $(BUILD)
	./bench/reading-bench.sh $(BUILD)

package: build
	cd $(BUILD) && cpack -G DEB

# The Windows program, cross-built: build-win/tellwick.exe. The first run builds Qt and
# libsndfile into $(WIN_CACHE) (see tools/windows/build-cache.sh).
windows: windows-configure
	cmake --build $(WIN_BUILD) -j $(JOBS) --target tellwick

windows-deps:
	./tools/install-deps.sh windows

windows-cache: windows-deps
	./tools/windows/build-cache.sh $(JOBS)

windows-configure: windows-cache
	cmake -S . -B $(WIN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DTELLWICK_WIN_PREFIX=$(WIN_CACHE) \
	  -DTELLWICK_LINUX_BUILD=$(CURDIR)/$(BUILD)

windows-all: windows-configure
	cmake --build $(WIN_BUILD) -j $(JOBS)

# The zip and the installer: build-win/tellwick-1.0-win64.zip and tellwick-1.0-setup.exe.
windows-package: windows-all
	cmake --build $(WIN_BUILD) --target windows-packages

# The Windows tests compare code page 932 with the Linux build's table and listen to the
# Windows program through the Linux build's listener: both are built here, for them.
windows-linux-tools: configure
	cmake --build $(BUILD) -j $(JOBS) --target cp932_table listen_for_tones

# clang-tidy over the Windows sources, as the cross build compiles them.
lint-windows: windows-all
	./tools/lint.sh $(WIN_BUILD) $(JOBS)

# The Windows program and its tests under Wine. Without the cache, a machine of 8 cores or more
# builds it first (some 20 minutes, by a -j that fits its memory), a smaller one says in one line
# that it skips them (tools/windows/ensure-cache.sh).
test-windows:
	@status=0; BUILD=$(BUILD) TELLWICK_WIN_CACHE=$(WIN_CACHE) ./tools/windows/ensure-cache.sh || status=$$?; \
	if [ $$status -eq 0 ]; then \
	  $(MAKE) --no-print-directory windows-linux-tools windows-package lint-windows && \
	  ctest --test-dir $(WIN_BUILD) --output-on-failure -j $(JOBS); \
	elif [ $$status -ne 3 ]; then \
	  exit $$status; \
	fi

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WIN_BUILD)

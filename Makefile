# The two commands of the README. Both install what is missing first.
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_TSAN ?= build-tsan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local

.PHONY: play test setup build build-asan bench golden tsan install deb fuzz clean

setup:
	@bash tools/setup.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(BUILD_ASAN)/CMakeCache.txt:
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DFLIPSIDE_SANITIZE=ON -DFLIPSIDE_BENCH=OFF

$(BUILD_TSAN)/CMakeCache.txt:
	cmake -S . -B $(BUILD_TSAN) -DCMAKE_BUILD_TYPE=Debug -DFLIPSIDE_SANITIZE_THREAD=ON -DFLIPSIDE_BENCH=OFF

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

build-asan: setup $(BUILD_ASAN)/CMakeCache.txt
	cmake --build $(BUILD_ASAN) -j $(JOBS)

play: build
	@bash tools/play.sh $(BUILD)

# The sanitizer runs come first so that the output ends with the plain run's summary.
test: tsan build-asan build
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Writes the committed golden trace anew, after a change of behaviour that is meant.
golden: build
	cd $(BUILD) && FLIPSIDE_UPDATE_GOLDEN=1 ctest -R GoldenTrace --output-on-failure

# The tests where a second thread (the host's) meets the game, under the thread
# sanitizer: a plain flag where an atomic one is needed passes elsewhere. Then
# a minute of the bot's play in a window with sound, the mixer's thread beside
# the game's.
tsan: setup $(BUILD_TSAN)/CMakeCache.txt
	cmake --build $(BUILD_TSAN) -j $(JOBS) --target engine_tests game_tests flipside
	cd $(BUILD_TSAN) && TSAN_OPTIONS=halt_on_error=1 ctest -R Thread --output-on-failure
	bash tools/tsan_window.sh $(BUILD_TSAN) 60

# The binary, the asset tree under share/flipside, a menu entry and an icon.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, flipside_VERSION_amd64.deb in this folder, checked as
# its test checks it: unpacked and run, its menu entry, metainfo and manual
# validated, and lintian's errors fatal.
deb: build
	cd $(BUILD) && cpack --config CPackConfig.cmake -B package
	bash tests/main/debian_package_test.sh $(BUILD)/package/flipside_*_amd64.deb
	cp $(BUILD)/package/flipside_*_amd64.deb .

# Runs every benchmark once and writes the figures beside their goals.
bench: build
	python3 tools/bench_report.py $(BUILD) bench/REPORT.md

# Not part of `make test`: the fuzz targets build with clang in their own tree
# (build-fuzz) after a setup step of their own. SECONDS is the time per target.
SECONDS ?= 60
fuzz: build
	@bash tools/fuzz/setup.sh
	@BUILD=$(BUILD) FUZZ_BUILD=$(FUZZ_BUILD) JOBS=$(JOBS) bash tools/fuzz/run.sh $(SECONDS)

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_TSAN) $(FUZZ_BUILD)

# The two commands of the README. Both install what is missing first.
BUILD      ?= build
BUILD_ASAN ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)

.PHONY: play test setup build build-asan bench fuzz clean

setup:
	@bash tools/setup.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(BUILD_ASAN)/CMakeCache.txt:
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DFLIPSIDE_SANITIZE=ON -DFLIPSIDE_BENCH=OFF

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

build-asan: setup $(BUILD_ASAN)/CMakeCache.txt
	cmake --build $(BUILD_ASAN) -j $(JOBS)

play: build
	@bash tools/play.sh $(BUILD)

# The sanitizer run comes first so that the output ends with the plain run's summary.
test: build-asan build
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

# Not part of `make test`: the fuzz targets build with clang in their own tree
# (build-fuzz) after a setup step of their own. SECONDS is the time per target.
SECONDS ?= 60
fuzz: build
	@bash tools/fuzz/setup.sh
	@BUILD=$(BUILD) FUZZ_BUILD=$(FUZZ_BUILD) JOBS=$(JOBS) bash tools/fuzz/run.sh $(SECONDS)

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(FUZZ_BUILD)

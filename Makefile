# Wraps CMake. `make play` and `make test` install what is missing first.
BUILD_DIR ?= build
ASAN_DIR  ?= build-asan
JOBS      ?= $(shell nproc)
ARGS      ?=

.PHONY: deps configure build play test test-fast asan bench clean

deps:
	./scripts/install-deps.sh

configure:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ >/dev/null

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Only the game itself: tests and benchmarks are built by `make test` and `make bench`.
play: deps configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target reefbite
	./$(BUILD_DIR)/reefbite $(ARGS)

asan:
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_FLAGS="-O1" -DREEFBITE_SANITIZE=ON -DREEFBITE_BENCH=OFF >/dev/null
	cmake --build $(ASAN_DIR) -j $(JOBS)

# Every test twice: the release build (g++) and the sanitizer build (clang++).
test: deps build asan
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS)

test-fast: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench: deps build
	@for b in $(BUILD_DIR)/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR)

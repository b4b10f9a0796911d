# Wraps CMake. `make play` and `make test` install what is missing first.
BUILD_DIR ?= build
ASAN_DIR  ?= build-asan
DEB_DIR   ?= build-deb
JOBS      ?= $(shell nproc)
ARGS      ?=
PREFIX    ?= /usr/local

.PHONY: deps configure build play test test-fast asan bench install package clean sim soak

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

# The standard CMake install into PREFIX (bin/, share/applications, share/icons, share/metainfo, share/man).
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# A Debian package in its own build: the game only, in Debian's places (/usr/games, a compressed
# manual page). lintian checks it when it is installed.
package: deps
	cmake -S . -B $(DEB_DIR) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ -DREEFBITE_TESTS=OFF \
	  -DREEFBITE_BENCH=OFF -DCMAKE_INSTALL_BINDIR=games -DREEFBITE_COMPRESS_MAN=ON \
	  -DCMAKE_CXX_FLAGS="-D_FORTIFY_SOURCE=2 -fstack-protector-strong" \
	  -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro,-z,now" >/dev/null
	cmake --build $(DEB_DIR) -j $(JOBS)
	rm -f $(DEB_DIR)/reefbite_*.deb
	cd $(DEB_DIR) && cpack -G DEB
	@if command -v lintian >/dev/null; then lintian --fail-on error $(DEB_DIR)/reefbite_*.deb; \
	  else echo "package: lintian not installed, package not checked"; fi

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(DEB_DIR)

# The match simulator's standard set (figures, not pass/fail): every autoplayer on a high and a
# mid device, and endless matches of SIM_MINUTES. Reports land in SIM_DIR.
SIM_DIR     ?= $(BUILD_DIR)/sim
SIM_HIGH    ?= 20
SIM_MID     ?= 10
SIM_ENDLESS ?= 3
SIM_MINUTES ?= 10
SIM_SEED    ?= 1
SIM_PLAYERS := forage hunt cautious idle

sim: build
	@mkdir -p $(SIM_DIR)
	@for p in $(SIM_PLAYERS); do \
	  echo "== high device, $$p"; \
	  ./$(BUILD_DIR)/reefbite --simulate $(SIM_HIGH) --seed $(SIM_SEED) --autoplayer $$p --memory-mb 4096 \
	    --report $(SIM_DIR)/high-$$p.json || exit 1; \
	  echo "== mid device, $$p"; \
	  ./$(BUILD_DIR)/reefbite --simulate $(SIM_MID) --seed $(SIM_SEED) --autoplayer $$p --memory-mb 1600 \
	    --report $(SIM_DIR)/mid-$$p.json || exit 1; \
	done
	@echo "== endless, high device, cautious, $(SIM_MINUTES) minutes"
	@./$(BUILD_DIR)/reefbite --simulate $(SIM_ENDLESS) --seed $(SIM_SEED) --autoplayer cautious --memory-mb 4096 \
	  --endless --minutes $(SIM_MINUTES) --report $(SIM_DIR)/endless-cautious.json

# The simulator under the sanitizers for SOAK_MIN minutes, every autoplayer in turn, drawing one
# frame in 300 offscreen. Ends with the match count, the sanitizer reports and resident memory.
SOAK_MIN ?= 10

soak: asan
	@log=$$(mktemp); \
	( SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=1 \
	  ./$(ASAN_DIR)/reefbite --soak-minutes $(SOAK_MIN) --draw-every 300 2>&1; echo $$? > $$log.rc ) | tee $$log; \
	status=$$(cat $$log.rc); \
	reports=$$(grep -cE 'ERROR: (Address|Leak)Sanitizer|runtime error:' $$log); \
	rm -f $$log $$log.rc; \
	echo "soak: sanitizer reports: $$reports, exit status $$status"; \
	test "$$reports" -eq 0 -a "$$status" -eq 0

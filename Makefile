# make run   installs what is missing, builds, and opens the program on the demo database.
# make test  installs what is missing, builds, and runs every test headless.
BUILD  ?= build
JOBS   ?= $(shell nproc)
# Test parts run side by side: two per core. Most of a part's time goes in waiting for another process (the
# X server and its window manager, the program under test, a posting it kills), and every test waits for the
# event it needs, never for a time, so a busier core makes a test slower. Not always only slower: an X server put
# aside in the middle of a test's burst of keys stamps them apart, as a person's, and a box may then take one as
# its answer (seldom, beside busy loops on every core: docs/architecture.md).
TEST_JOBS ?= $(shell expr $(JOBS) \* 2)
FUZZ_TIME ?= 30
SOAK_MINUTES ?= 25
# ccache, when installed, shares compiled objects between checkouts (paths are made relative to each one,
# and the build folder left out of the key: debug info may then name another checkout's folder).
LAUNCHER := $(if $(shell command -v ccache 2>/dev/null),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
# The precompiled headers (CMakeLists.txt, RV_PCH) are cached too only with these.
export CCACHE_SLOPPINESS := pch_defines,time_macros
FUZZERS ?= sqlsqlite lineacomandos archivoini listas numerotecleado fechas filtrocarga listaslotes lotesentencias exportarexcel reporterelvanta
DATA   ?= $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/relvanta
DEMODB ?= $(DATA)/demo.db

.PHONY: all deps configure build program run test soak bench asan fuzz clean demo-db plain

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER) >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only what `make run` starts: the program and the demo-database tool, not the test suite.
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target relvanta relvanta-creardb

demo-db: program
	@mkdir -p "$(DATA)"
	@[ -f "$(DEMODB)" ] || $(BUILD)/app/relvanta-creardb "$(DEMODB)" db/schema.sql db/demo.sql

run: demo-db
	$(BUILD)/app/relvanta "@Server=local;@DbName=$(DEMODB);@Usuario=demo;@Password=;@UsuarioLogeado=demo;@Caja=1;"

# Each test program runs whole and shuffled, once, dealt out in parts run side by side (tests/CMakeLists.txt);
# SEMILLA=<seed> replays the order a failing run printed. One test alone, from the build folder:
#   QT_QPA_PLATFORM=offscreen ./tests/test_<folder> --gtest_filter='Suite.Name'
test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen $(if $(SEMILLA),GTEST_RANDOM_SEED=$(SEMILLA)) ctest --output-on-failure -j $(TEST_JOBS) --timeout 600

# The long run of every test that `make test` runs sized for CI: the suites of each test file that reads
# RV_REMOJO (scripts/soak.sh finds them; `scripts/soak.sh --lista` names them), round after round, round n with
# RV_REMOJO=n, while the next run fits in SOAK_MINUTES (25 by default), or SOAK_ROUNDS=<n> rounds.
soak: build
	SOAK_MINUTES=$(SOAK_MINUTES) SOAK_ROUNDS=$(SOAK_ROUNDS) bash scripts/soak.sh $(BUILD)

# Every file includes what it uses: built alone, without the precompiled headers and the unity batches that
# would hand it another's includes, each unit must compile (slow: a check, not a build to work in).
plain: deps
	cmake -S . -B $(BUILD)-plain -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRV_PCH=OFF -DRV_UNITY=OFF -DRV_BENCH=ON $(LAUNCHER) >/dev/null
	cmake --build $(BUILD)-plain -j $(JOBS)

bench: deps
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DRV_BENCH=ON $(LAUNCHER) >/dev/null
	cmake --build $(BUILD)-bench -j $(JOBS)
	@for b in $(BUILD)-bench/bench/bench_*; do [ -f "$$b" ] && [ -x "$$b" ] || continue; QT_QPA_PLATFORM=offscreen "$$b" || exit 1; done

# The program's own handlers take the fatal signals, as in a shipped build (their tests check the trace they
# leave and what they put back); the sanitizers still catch the memory faults themselves, before any signal.
ASAN_SENALES := detect_leaks=0:handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0
asan: deps
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DRV_SANITIZE=ON $(LAUNCHER) >/dev/null
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=$(ASAN_SENALES) UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS) --timeout 900

# Each libFuzzer target runs FUZZ_TIME seconds from its seeds in fuzz/corpus/<name>/; new inputs go to the
# build folder's corpus, a failing input to $(BUILD)-fuzz/fuzz_<name>-crash-*. Every target runs; the run
# fails after the last one when any of them failed, naming them.
fuzz:
	@bash scripts/install-deps.sh fuzz
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRV_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
	cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzz_all
	@fallidos=""; for f in $(FUZZERS); do \
		mkdir -p $(BUILD)-fuzz/corpus/$$f; \
		echo "== fuzz_$$f ($(FUZZ_TIME) s)"; \
		QT_QPA_PLATFORM=offscreen UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
		$(BUILD)-fuzz/fuzz/fuzz_$$f -max_total_time=$(FUZZ_TIME) -print_final_stats=1 \
			-artifact_prefix=$(BUILD)-fuzz/fuzz_$$f- $(BUILD)-fuzz/corpus/$$f fuzz/corpus/$$f || fallidos="$$fallidos fuzz_$$f"; \
	done; \
	if [ -n "$$fallidos" ]; then echo "== failed:$$fallidos"; exit 1; fi; echo "== every fuzz target ran clean"

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-asan $(BUILD)-fuzz $(BUILD)-plain

# make run   installs what is missing, builds, and opens the program on the demo database.
# make test  installs what is missing, builds, and runs every test headless.
BUILD  ?= build
JOBS   ?= $(shell nproc)
DATA   ?= $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/relvanta
DEMODB ?= $(DATA)/demo.db

.PHONY: all deps build run test bench asan clean demo-db

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

demo-db: build
	@mkdir -p "$(DATA)"
	@[ -f "$(DEMODB)" ] || $(BUILD)/app/relvanta-creardb "$(DEMODB)" db/schema.sql db/demo.sql

run: demo-db
	$(BUILD)/app/relvanta "@Server=local;@DbName=$(DEMODB);@Usuario=demo;@Password=;@UsuarioLogeado=demo;@Caja=1;"

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600

bench: deps
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DRV_BENCH=ON >/dev/null
	cmake --build $(BUILD)-bench -j $(JOBS)
	@for b in $(BUILD)-bench/bench/bench_*; do [ -f "$$b" ] && [ -x "$$b" ] || continue; QT_QPA_PLATFORM=offscreen "$$b" || exit 1; done

asan: deps
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DRV_SANITIZE=ON >/dev/null
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS) --timeout 900

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-asan

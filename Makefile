# make run   installs what is missing, builds, and opens the program on the demo database.
# make test  installs what is missing, builds, and runs every test headless.
BUILD  ?= build
JOBS   ?= $(shell nproc)
DATA   ?= $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/relvanta
DEMODB ?= $(DATA)/demo.db

.PHONY: all deps build run test bench asan fuzz clean demo-db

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

clean:
	rm -rf $(BUILD)

# The two commands: `make run` and `make test`. Everything else is a step of those.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)

PREFIX ?= /usr/local

.PHONY: run test bootstrap build build-sanitize module install deb bench clean

bootstrap:
	@scripts/bootstrap

$(BUILD)/build.ninja: | bootstrap
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

build: bootstrap $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# The composed module is made in the build tree ($(BUILD)/sonora.xm) by every build.
module: build

# A sonora.xm of the user's own in this folder plays; otherwise the composed one.
run: build
	@if [ -e sonora.xm ]; then set -x; $(BUILD)/glimmora $(ARGS); \
	else set -x; $(BUILD)/glimmora --module $(BUILD)/sonora.xm $(ARGS); fi

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# glimmora_VERSION_ARCH.deb in this folder: `apt install ./glimmora_*.deb` installs it.
deb: build
	cd $(BUILD) && cpack -G DEB
	cp $(BUILD)/glimmora_*.deb .

$(SANITIZE_BUILD)/build.ninja: | bootstrap
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMMORA_SANITIZE=ON

build-sanitize: bootstrap $(SANITIZE_BUILD)/build.ninja
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)

# Every test in the optimised build (its whole-show check also runs the sanitized program once),
# then the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
test: build build-sanitize
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS) -E show_end_to_end

bench: build
	$(BUILD)/bench/glimmora-bench

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)

# The two commands: `make run` and `make test`. Everything else is a step of those.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
WEB_BUILD ?= build-web
WEB_PORT ?= 8060
JOBS ?= $(shell nproc)
# WERROR=ON makes every warning an error (CI sets it; it applies when a build folder is configured).
WERROR ?= OFF

PREFIX ?= /usr/local

.PHONY: run test bootstrap build build-sanitize module data install deb bench web web-run web-test clean

bootstrap:
	@scripts/bootstrap

$(BUILD)/build.ninja: | bootstrap
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLIMMORA_WERROR=$(WERROR) \
		-DGLIMMORA_WEB_BUILD=$(abspath $(WEB_BUILD))

build: bootstrap $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# The composed module is made in the build tree ($(BUILD)/sonora.xm) by every build.
module: build

# A sonora.xm of the user's own in this folder plays; otherwise the composed one.
# Only the program and the module it plays are built first; `make test` builds the rest.
run: bootstrap $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target glimmora module
	@if [ -e sonora.xm ]; then set -x; $(BUILD)/glimmora $(ARGS); \
	else set -x; $(BUILD)/glimmora --module $(BUILD)/sonora.xm $(ARGS); fi

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# glimmora_VERSION_ARCH.deb in this folder: `apt install ./glimmora_*.deb` installs it.
deb: build
	cd $(BUILD) && cpack -G DEB
	cp $(BUILD)/glimmora_*.deb .

# Regenerates src/data from its generators (commit what changes); the build itself composes the
# module into the build tree as $(BUILD)/sonora.xm.
data: build
	$(BUILD)/tools/make-scenes/make-scenes src/data/scene_blobs.cpp
	$(BUILD)/tools/make-images/make-images src/data/images.cpp --masters src/data/image_masters.cpp \
		--overlay-font src/data/overlay_font.cpp

$(SANITIZE_BUILD)/build.ninja: | bootstrap
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMMORA_SANITIZE=ON \
		-DGLIMMORA_WERROR=$(WERROR)

build-sanitize: bootstrap $(SANITIZE_BUILD)/build.ninja
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)

# The page for the browser first (skipped, with a line that says so, where emscripten could not be
# installed), then every test in the optimised build (its whole-show check also runs the sanitized
# program once; web_page checks the page in headless Chromium), then the unit tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
test: build build-sanitize
	@scripts/test-web $(BUILD) $(WEB_BUILD) $(JOBS) --build-only
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS) -E '^(show_end_to_end|web_page|resolution_digests_.*)$$'

# The show for the browser, in $(WEB_BUILD)/ (the native composer writes its module).
web: bootstrap $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target compose
	scripts/build-web $(BUILD) $(WEB_BUILD) $(JOBS)

# Serves only the page's own files; Ctrl+C or SIGTERM stops it cleanly.
web-run: web
	@scripts/serve-web $(WEB_BUILD) $(WEB_PORT)

web-test: build
	scripts/test-web $(BUILD) $(WEB_BUILD) $(JOBS)

bench: build
	$(BUILD)/bench/glimmora-bench

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(WEB_BUILD)

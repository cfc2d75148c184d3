# The two commands: `make run` and `make test`. Everything else is a step of those.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
# WERROR=ON makes every warning an error (CI sets it; it applies when a build folder is configured).
WERROR ?= OFF

.PHONY: run test bootstrap build build-sanitize module data bench clean

bootstrap:
	@scripts/bootstrap

$(BUILD)/build.ninja: | bootstrap
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLIMMORA_WERROR=$(WERROR)

build: bootstrap $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# The composed module, written only when there is none: a sonora.xm of the user's own stays.
module: build
	@if [ ! -e sonora.xm ]; then $(BUILD)/tools/compose/compose sonora.xm && echo "wrote sonora.xm"; fi

# Regenerates src/data from its generators (commit what changes) and composes the module into the
# build tree as $(BUILD)/sonora.xm.
data: build
	$(BUILD)/tools/make-scenes/make-scenes src/data/scene_blobs.cpp
	$(BUILD)/tools/make-images/make-images src/data/images.cpp
	$(BUILD)/tools/compose/compose $(BUILD)/sonora.xm

run: module
	$(BUILD)/glimmora $(ARGS)

$(SANITIZE_BUILD)/build.ninja: | bootstrap
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMMORA_SANITIZE=ON \
		-DGLIMMORA_WERROR=$(WERROR)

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

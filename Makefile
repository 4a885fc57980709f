# The two entry points: `make run` sets up, builds and starts the game; `make test` sets up, builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test build configure setup sanitize screenshots clean

setup:
	@bash scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -Wno-dev > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/scoops $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# An AddressSanitizer + UndefinedBehaviorSanitizer build of everything, with its tests. Leak checking is off: Mesa's
# software OpenGL driver leaks a few allocations at exit from modules it has already unloaded, whose stacks cannot
# be symbolised (so they cannot be suppressed by name); every other sanitizer check stays on.
sanitize: setup
	@cmake -S . -B build-asan -G Ninja -DSCOOPS_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -Wno-dev > /dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS) --timeout 900

# One level played headless by the built-in player, a picture every second of game time: the walk-in with the order,
# the scooping, the balls dropped on the cone, the toppings and the stars, in $(BUILD)/screenshots.
screenshots: build
	@rm -rf $(BUILD)/screenshots $(BUILD)/screenshots-data
	$(BUILD)/bin/scoops --headless --autoplay 1 --seed 11 --bot perfect --data-dir $(BUILD)/screenshots-data \
		--screenshots $(BUILD)/screenshots

clean:
	rm -rf $(BUILD) build-asan

# Each target installs what is missing, configures and builds before it does its own work.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build play test sanitize-test bench fuzz format check-format check-layers \
  soak soak-bot soak-input

# Everything CI uses; tools/play.sh and tools/test.sh install only what they need.
deps:
	bash tools/install-deps.sh ci

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVANE_WERROR=ON -DKELVANE_LINE_TABLES=ON $(CMAKE_FLAGS)

build: configure
	ninja -C $(BUILD)

play:
	BUILD=$(BUILD) JOBS=$(JOBS) bash tools/play.sh $(ARGS)

test:
	BUILD=$(BUILD) JOBS=$(JOBS) bash tools/test.sh

sanitize-test: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVANE_WERROR=ON -DKELVANE_LINE_TABLES=ON \
	  -DKELVANE_SANITIZE=ON -DKELVANE_BENCH=OFF
	ninja -C $(ASAN_BUILD)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench_*; do case $$b in */bench_startup) continue;; esac; \
	  echo "== $$b"; ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen $$b; done
	@echo "== bench/run_startup_bench.sh"; bash bench/run_startup_bench.sh $(BUILD)

# Long runs: an hour of play by the bot, its memory held to 5 % (tools/bot-soak.sh), and random
# input over every screen.
soak: soak-bot soak-input

soak-bot: build
	bash tools/bot-soak.sh $(BUILD) $(or $(SOAK_SECONDS),3600)

fuzz: deps
	bash tools/fuzz.sh $(or $(FUZZ_SECONDS),30)

# Random input over every screen, many seeds one after another on one data folder (the suite
# runs a few): SOAK_INPUT_SEEDS runs of SOAK_INPUT_SECONDS of game time each.
SOAK_INPUT_SEEDS ?= 200
SOAK_INPUT_SECONDS ?= 300
soak-input: build
	ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
	  KELVANE_SOAK_INPUT_SEEDS=$(SOAK_INPUT_SEEDS) KELVANE_SOAK_INPUT_SECONDS=$(SOAK_INPUT_SECONDS) \
	  $(BUILD)/app_tests --gtest_filter='RandomInput.Soak'

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

check-format:
	bash tools/check-format.sh

check-layers:
	bash tools/check-layers.sh

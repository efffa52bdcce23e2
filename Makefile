# make play: install what is missing, build (Release), start the game.  make test: the same, then every test.
SHELL := /bin/bash
BUILD ?= build
JOBS ?= $(shell nproc)

# Debian packages the build, the game and the tests need.
PACKAGES := cmake ninja-build g++ pkg-config python3 \
  libbox2d-dev libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev \
  nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev libsqlite3-dev \
  libfmt-dev libspdlog-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev \
  fonts-inter fonts-material-design-icons-iconfont \
  mono-mcs mono-runtime clang-14 libclang-rt-14-dev \
  libssl-dev libpqxx-dev postgresql openssl tzdata libicu-dev \
  libsystemd-dev dbus-daemon sox xdg-utils
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
STAMP := $(BUILD)/.deps-ok

.PHONY: deps build play test fuzz screenshots clean

deps: $(STAMP)
$(STAMP): Makefile
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi
	@mkdir -p $(BUILD) && touch $@

build: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

# With no display the game would run unseen: say so, and name the tool that runs without one.
play: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY$$SDL_VIDEODRIVER" ]; then \
	  echo "make play: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); without one, use $(BUILD)/halvane-cli (sim, shot; --help)"; \
	  exit 1; \
	fi
	./$(BUILD)/halvane

test: build
	$(MAKE) fuzz
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The save reader's fuzz target, built with clang's libFuzzer and run for a short, bounded time.
fuzz: deps
	@[ -f $(BUILD)/fuzz/build.ninja ] || CXX=clang++-14 cmake -S . -B $(BUILD)/fuzz -G Ninja -DHALVANE_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD)/fuzz -j $(JOBS)
	@if [ -x $(BUILD)/fuzz/save_reader_fuzz ]; then \
	  mkdir -p $(BUILD)/fuzz/corpus && cp -n tests/persistence/corpus/* $(BUILD)/fuzz/corpus/ 2>/dev/null; \
	  if $(BUILD)/fuzz/save_reader_fuzz -max_total_time=20 -rss_limit_mb=1024 $(BUILD)/fuzz/corpus tests/persistence/corpus \
	      > $(BUILD)/fuzz/last-run.log 2>&1; then \
	    echo "fuzz: save reader ran 20 s with no crash ($$(grep -o 'Done [0-9]* runs' $(BUILD)/fuzz/last-run.log))"; \
	  else tail -40 $(BUILD)/fuzz/last-run.log; echo "fuzz: the save reader crashed; see $(BUILD)/fuzz/last-run.log"; exit 1; fi; \
	fi

screenshots: build
	./tools/screenshots.sh $(BUILD)

clean:
	rm -rf $(BUILD)

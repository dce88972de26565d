# The README's two commands, ./run.sh and ./test.sh, install make and the rest of what is
# missing and then do what `make run` does, and `make test` and `make format-check`. Every
# target installs what it needs as well, so the targets work alone on a machine that has make.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
GENERATOR ?= Ninja
CMAKE_FLAGS ?=

.PHONY: all deps deps-test build build-test run test test-sanitize format format-check ci clean package

all: build

deps:
	@tools/install-deps.sh run

deps-test:
	@tools/install-deps.sh test

# The game alone needs no test packages: a build folder made by `make run` leaves the tests out
# (GoogleTest is one of the test packages); one made by `make test` keeps them when the game is
# rebuilt.
build: deps
	cmake -S . -B $(BUILD_DIR) -G $(GENERATOR) \
	  $(if $(wildcard $(BUILD_DIR)/CMakeCache.txt),,-DTATAYOKO_BUILD_TESTS=OFF) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) --target tatayoko

run: build
	@tools/run-game.sh $(BUILD_DIR)/bin/tatayoko

build-test: deps-test
	cmake -S . -B $(BUILD_DIR) -G $(GENERATOR) -DTATAYOKO_WERROR=ON -DTATAYOKO_BUILD_TESTS=ON \
	  $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR)

test: build-test
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD_DIR) --output-on-failure -LE long

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps-test
	cmake -S . -B $(SANITIZE_DIR) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	  -DTATAYOKO_WERROR=ON -DTATAYOKO_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_DIR)
	QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SANITIZE_DIR) --output-on-failure -LE long

# The solver's and the command-line tool's tests built with ThreadSanitizer and clang, in a
# folder of their own; each test is bounded in time.
TSAN_DIR ?= build-tsan
TSAN_CXX ?= clang++-16
TSAN_TARGETS = solver_tests solver_memory_tests solve_command_tests analysis_tests cli_tests \
  tatayoko-cli

.PHONY: test-tsan
test-tsan: deps-test
	CXX=$(TSAN_CXX) cmake -S . -B $(TSAN_DIR) -G $(GENERATOR) -DTATAYOKO_WERROR=ON -DTATAYOKO_TSAN=ON \
	  -DTATAYOKO_BUILD_UI=OFF $(CMAKE_FLAGS)
	cmake --build $(TSAN_DIR) --target $(TSAN_TARGETS)
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --test-dir $(TSAN_DIR)/tests/solver \
	  --output-on-failure --timeout 600 -j5
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --test-dir $(TSAN_DIR)/tests/cli \
	  --output-on-failure --timeout 600 -j5

# A minute of fuzzing the board file reader, built with clang in a folder of its own.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: fuzz-smoke
fuzz-smoke: deps-test
	@tools/fuzz-smoke.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

# Every C++ file of the tree but those in build folders and hidden folders; found without git,
# so that an unpacked tree is checked as well as a checkout.
FORMAT_FILES = $(shell find . \( -path './build*' -o -path './.*' -o -path ./out \
  -o -path ./fuzz-corpus-work \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' \
  -o -name '*.inc' \) -print | LC_ALL=C sort)

format:
	clang-format -i $(FORMAT_FILES)

# A check that finds no file to check fails: it would pass whatever the files look like.
format-check: deps-test
	@if [ -z "$(strip $(FORMAT_FILES))" ]; then \
	  echo "format-check: no C++ files found under $(CURDIR)" >&2; exit 1; fi
	@echo "format-check: $(words $(FORMAT_FILES)) files"
	clang-format --dry-run --Werror $(FORMAT_FILES)

# The Debian package, from a release build of its own: $(BUILD_DIR)-package/tatayoko_*.deb.
package: deps-test
	cmake -S . -B $(BUILD_DIR)-package -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
	  -DTATAYOKO_BUILD_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR)-package
	cd $(BUILD_DIR)-package && cpack -G DEB

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(TSAN_DIR)

# Thin wrapper over the CMake presets. `make check` runs every test, `make demo` the tool on the
# bundled sample drawing. Both install what they need (as root) on a fresh Debian machine. The test
# targets fail when a test skipped for want of something the machine should have
# (scripts/check-skips.sh).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: format-check check asan-check windows-check fuzz-check demo dist bench deps-build deps-test \
	deps-dist deps-format deps-bench build clean

deps-build:
	scripts/install-deps.sh build

deps-test:
	scripts/install-deps.sh test

deps-dist:
	scripts/install-deps.sh dist

deps-format:
	scripts/install-deps.sh format

deps-bench:
	scripts/install-deps.sh bench

build: deps-test
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

check: build windows-check
	ctest --preset release -j $(JOBS) --output-junit $(CURDIR)/build/release/junit.xml
	scripts/check-skips.sh build/release/junit.xml

# The Windows build: cross-built with mingw-w64, its tests run under wine on a virtual display in a
# Japanese locale (tests/win/run-wine.sh).
windows-check: deps-test
	cmake --preset windows
	cmake --build --preset windows -j $(JOBS)
	ctest --preset windows --output-junit $(CURDIR)/build/windows/junit.xml
	scripts/check-skips.sh build/windows/junit.xml

asan-check: deps-test
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS) --output-junit $(CURDIR)/build/asan/junit.xml
	scripts/check-skips.sh build/asan/junit.xml

# The libFuzzer targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer), each run for a
# bounded 25 s on its committed corpus and regression inputs.
fuzz-check:
	scripts/install-deps.sh fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	scripts/fuzz-check.sh 25

# The main job: build the tool and turn the bundled sample drawing by 30 degrees in a temporary
# folder, showing the answer; the viewer draws it before and after into build/release/demo.
demo: deps-build
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target t418 t418-view
	samples/demo.sh build/release/t418 30 1

# The release archives for Windows and Linux in dist/, reproducible byte for byte.
dist: deps-dist
	JOBS=$(JOBS) scripts/dist.sh dist

# Whole runs of the tool beside the floor program at 10,000, 100,000 and 1,000,000 entities: a
# table of medians and a plot in build/bench (scripts/bench.sh).
bench: deps-bench
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target t418 gen_drawing
	scripts/bench.sh build/release

# Every tracked C++ file as clang-format writes it.
format-check: deps-format
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	rm -rf build

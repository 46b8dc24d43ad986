# Convenience entry points; the build itself is CMake (see CMakePresets.json).
JOBS ?= $(shell nproc)

.PHONY: deps play run test test-headless test-asan bench bench-scenarios format lint clean

deps:
	scripts/install-deps

build/%/build.ninja: deps
	cmake --preset $*

play run: deps
	cmake --preset release >/dev/null
	cmake --build --preset release --target greenfield -j $(JOBS)
	build/release/app/greenfield $(ARGS)

test: deps
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS)
	ctest --preset debug -j $(JOBS)

# The game, the headless app and the unit tests without window, GL or EGL.
test-headless: deps
	cmake --preset headless >/dev/null
	cmake --build --preset headless -j $(JOBS)
	ctest --preset headless -j $(JOBS)

test-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: deps
	cmake --preset release >/dev/null
	cmake --build --preset release --target greenfield_bench -j $(JOBS)
	build/release/bench/greenfield_bench $(ARGS)

# Whole-game figures (name: value unit; ARGS=--json for JSON). The window
# figures need a display: without one they run under xvfb-run when it exists.
bench-scenarios: deps
	cmake --preset release >/dev/null
	cmake --build --preset release --target greenfield_bench greenfield -j $(JOBS)
	@if [ -z "$$DISPLAY" ] && command -v xvfb-run >/dev/null; then \
	  xvfb-run -a -s "-screen 0 1280x2048x24" build/release/bench/greenfield_bench --scenarios $(ARGS); \
	else \
	  build/release/bench/greenfield_bench --scenarios $(ARGS); \
	fi

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

lint:
	cmake --preset debug >/dev/null
	git ls-files 'engine/*.cpp' 'game/*.cpp' 'content/*.cpp' 'app/*.cpp' | xargs clang-tidy -p build/debug --quiet

clean:
	rm -rf build

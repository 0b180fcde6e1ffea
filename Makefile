# Convenience wrapper over the CMake presets in CMakePresets.json.
# Every target installs the Debian packages it needs first.

FUZZ_SECONDS ?= 60
STARTUP_RUNS ?= 30
OOM_LEFT_MB ?= 0 1 2 4 6 10 20 30 40

.PHONY: all deps build run test test-asan bench bench-build oom-sweep startup-bench fuzz screenshot package \
	package-check format clean windows test-windows bench-windows bench-windows-memory package-windows \
	screenshot-windows oom-sweep-windows web bench-web screenshot-web

# build_preset PRESET,GROUPS[,TARGETS]: installs the packages of
# scripts/install-deps.sh's GROUPS (none: those of building and testing),
# configures the CMake preset PRESET and builds TARGETS (none: everything).
define build_preset
@scripts/install-deps.sh $(2)
@cmake --preset $(1) >/dev/null
@cmake --build --preset $(1)$(if $(3), --target $(3))
endef

all: build

deps:
	@scripts/install-deps.sh

build:
	$(call build_preset,dev)

# Only the program, as a release build: no tests, and none of their packages.
run:
	$(call build_preset,release,run,glintmark)
	./build/release/glintmark

test: build
	ctest --preset dev

test-asan:
	$(call build_preset,asan)
	ctest --preset asan

# The benchmarks, in a release build. Repeated results reuse their memory
# (glibc's mmap threshold raised), so that the system's page faults on fresh
# memory do not drown what the code costs.
bench: bench-build
	MALLOC_MMAP_THRESHOLD_=1000000000 MALLOC_TRIM_THRESHOLD_=4000000000 \
		markup/bench/versus_python.py build/bench/markup/bench/markup_bench
	./build/bench/ui/qt/bench/ui_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
	./build/bench/ui/qt/bench/memory_bench

bench-build:
	$(call build_preset,bench)

# A colour command, its undo and redo, a paste and a cut on 10 MB, and a
# paste behind a command on 5 MB, with the address space capped, over a sweep
# of headroom: each run must complete, or keep the text and say why.
oom-sweep: build
	./build/dev/ui/qt/tests/oom_sweep 0 300 10

# The program's start-up against the same widgets without the program, under Xvfb.
startup-bench:
	$(call build_preset,bench,,glintmark startup_floor startup_probe)
	scripts/startup-bench.sh $(STARTUP_RUNS)

# Each fuzz target for FUZZ_SECONDS.
fuzz:
	$(call build_preset,fuzz,fuzz)
	mkdir -p build/fuzz/corpus build/fuzz/words_corpus
	./build/fuzz/markup/fuzz/colorize_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
		-dict=markup/fuzz/colorize.dict build/fuzz/corpus markup/fuzz/corpus
	./build/fuzz/markup/fuzz/words_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
		-dict=markup/fuzz/words.dict build/fuzz/words_corpus markup/fuzz/words_corpus

# A Debian package of the release build, in build/release.
package:
	$(call build_preset,release,package)
	cd build/release && cpack

# The package as Debian's lintian sees it: any error or warning fails.
package-check: package
	lintian --fail-on error,warning build/release/glintmark_*.deb

# Refreshes the README's picture of the window, taken under Xvfb.
screenshot: build
	@scripts/install-deps.sh screenshot
	scripts/screenshot.sh build/dev/glintmark build/dev/ui/layout_dump docs/window.png

# The Windows program, cross-built with MinGW-w64: build/windows/glintmark.exe.
windows:
	$(call build_preset,windows,windows,glintmark)

# The tests of the Windows build under Wine.
test-windows:
	$(call build_preset,windows,windows)
	@scripts/wine.sh --headless build/windows/wine-headless
	ctest --preset windows

bench-windows:
	$(call build_preset,windows-bench,windows)
	scripts/wine.sh --headless build/windows-bench/wine-headless \
		build/windows-bench/ui/win32/bench/win32_apply_color_bench.exe

# What twenty colour commands on 2.7 MB add to the Windows program's memory;
# Wine's edit control takes a quarter of an hour over them.
bench-windows-memory:
	$(call build_preset,windows-bench,windows)
	scripts/wine.sh --headless build/windows-bench/wine-headless \
		build/windows-bench/ui/win32/bench/win32_memory_bench.exe

# A colour command, its undo and redo, a paste and a cut on 2 MB, and a paste
# behind a command on 5 MB, under Wine, with the free address space taken
# away from the program down to each of OOM_LEFT_MB (MB): each must complete,
# or keep the text and the view and say why.
oom-sweep-windows:
	$(call build_preset,windows,windows,glintmark layout_dump window_probe top_area_hog)
	scripts/oom-windows.sh build/windows $(OOM_LEFT_MB)

# A ZIP file with the Windows program, its users' read-me and the licence, in
# build/windows.
package-windows: windows
	cd build/windows && cpack

# Refreshes the README's picture of the Windows window, taken under Wine.
screenshot-windows:
	$(call build_preset,windows,windows screenshot,glintmark layout_dump)
	scripts/screenshot-windows.sh build/windows/glintmark.exe build/windows/ui/layout_dump.exe docs/window-windows.png

# The page: build/web/glintmark.html, built with emscripten.
web:
	$(call build_preset,web,web)

# Refreshes the README's picture of the page, taken in headless Chromium.
screenshot-web: build
	./build/dev/ui/web/tests/page_screenshot docs/window-web.png

# The page's steps, double click and first paint in headless Chromium.
bench-web:
	$(call build_preset,bench,web,page_bench)
	./build/bench/ui/web/bench/page_bench

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build

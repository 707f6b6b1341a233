# kavori: the two commands of the README.
#   make test   builds host, host-asan and windows, and runs every test
#   make demo   runs the sample installer on the sample suite with kavori.dll under Wine
#   make lint   the format check and clang-tidy (make test runs it too)
#   make tsan   the host build under ThreadSanitizer, and its tests
#   make dist   the release archive build/dist/kavori-<version>-win32.zip
#   make bench  the speed of both builds against the platform calls (not a test)
#   make fuzz   both of these, one after the other (not a test):
#   make fuzz-targets       each libFuzzer target for FUZZ_SECONDS (300)
#   make fuzz-differential  the host INI layer against Wine on random cases for FUZZ_MINUTES (5)
.PHONY: test demo setup build lint tsan dist bench fuzz fuzz-targets fuzz-differential clean

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 300

setup:
	@sh tools/setup.sh

build: setup
	cmake --preset host >/dev/null
	cmake --preset host-asan >/dev/null
	cmake --preset windows >/dev/null
	cmake --build --preset host -j $(JOBS)
	cmake --build --preset host-asan -j $(JOBS)
	cmake --build --preset windows -j $(JOBS)

	@ln -sf build/host/compile_commands.json compile_commands.json

# Every test runs, and the lint too, even when something before failed.
test: build
	@status=0; sh tools/run-tests.sh $(JOBS) || status=1; sh tools/lint.sh $(JOBS) || status=1; exit $$status

lint: setup
	cmake --preset host >/dev/null
	sh tools/lint.sh $(JOBS)

tsan: setup
	cmake --preset host-tsan >/dev/null
	cmake --build --preset host-tsan -j $(JOBS)
	ctest --preset host-tsan -j $(JOBS)

# Optimised builds of their own, without the tests; the Windows one runs under
# Wine with a prefix of its own, whose server is stopped at the end.
bench: setup
	cmake --preset host-bench >/dev/null
	cmake --preset windows-bench >/dev/null
	cmake --build --preset host-bench -j $(JOBS)
	cmake --build --preset windows-bench -j $(JOBS)
	build/host-bench/bin/kavori_bench
	WINEPREFIX=$(CURDIR)/build/windows-bench/wineprefix sh cmake/wine-run.sh build/windows-bench/bin/kavori_bench.exe; \
		status=$$?; WINEPREFIX=$(CURDIR)/build/windows-bench/wineprefix wineserver -k 2>/dev/null; exit $$status

# The host build under clang with libFuzzer and the sanitizers; the targets run
# side by side, and a finding is left in build/fuzz/findings/ and fails the run.
fuzz: fuzz-targets fuzz-differential

fuzz-targets: setup
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	sh tools/run-fuzz.sh $(FUZZ_SECONDS)

# The sample run: the Windows build only, quiet unless the build fails. Its plan
# is examples/installer/demo.plan, which the sample installer's test runs too.
demo: setup
	@mkdir -p build
	@{ cmake --preset windows && cmake --build --preset windows -j $(JOBS) --target sample_installer; } \
		>build/demo-build.log 2>&1 || { cat build/demo-build.log; exit 1; }
	@sh tools/run-demo.sh build/demo

# The release archive from the Windows build: the library, the sample
# resource module and the suite checker are all it installs.
dist: setup
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j $(JOBS) --target kavori kavori_sample_res kavori_sample_res_de kavori-check
	cmake -DKAVORI_DIST_DIR=$(CURDIR)/build/dist -P build/windows/kavori_dist.cmake

clean:
	rm -rf build

# The differential fuzzing of the host INI layer against Wine for FUZZ_MINUTES
# minutes; each new divergence is minimised into tests/differential/cases/,
# which the fixed set of make test runs too. Wine runs with a prefix of its
# own, whose server is stopped at the end.
FUZZ_MINUTES ?= 5
fuzz-differential: setup
	cmake --preset host >/dev/null
	cmake --preset windows >/dev/null
	cmake --build --preset host -j $(JOBS) --target ini_random
	cmake --build --preset windows -j $(JOBS) --target ini_random
	WINEPREFIX=$(CURDIR)/build/fuzz-differential/wineprefix python3 tests/differential/fuzz.py \
		--host build/host/bin/ini_random --windows build/windows/bin/ini_random.exe --emulator cmake/wine-run.sh \
		--work build/fuzz-differential --cases tests/differential/cases --minutes $(FUZZ_MINUTES); \
		status=$$?; WINEPREFIX=$(CURDIR)/build/fuzz-differential/wineprefix wineserver -k 2>/dev/null; exit $$status

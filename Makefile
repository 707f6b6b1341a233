# kavori: the two commands of the README.
#   make test   builds host, host-asan and windows, and runs every test
#   make demo   runs the sample installer on the sample suite with kavori.dll under Wine
.PHONY: test demo setup build clean

JOBS ?= $(shell nproc 2>/dev/null || echo 2)

setup:
	@sh tools/setup.sh

build: setup
	cmake --preset host >/dev/null
	cmake --preset host-asan >/dev/null
	cmake --preset windows >/dev/null
	cmake --build --preset host -j $(JOBS)
	cmake --build --preset host-asan -j $(JOBS)
	cmake --build --preset windows -j $(JOBS)

test: build
	sh tools/run-tests.sh $(JOBS)

# The sample run: the Windows build only, quiet unless the build fails. Its plan
# is examples/installer/demo.plan, which the sample installer's test runs too.
demo: setup
	@mkdir -p build
	@{ cmake --preset windows && cmake --build --preset windows -j $(JOBS) --target sample_installer; } \
		>build/demo-build.log 2>&1 || { cat build/demo-build.log; exit 1; }
	@sh tools/run-demo.sh build/demo

clean:
	rm -rf build

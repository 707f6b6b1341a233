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

clean:
	rm -rf build

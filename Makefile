# `make run` and `make test` install what is missing, build, then run.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test build program pasang pasang-uji bench clean

pasang:
	@scripts/pasang-paket.sh

pasang-uji:
	@scripts/pasang-paket.sh uji

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

# `make run` builds the program alone: the tests, benchmarks and fuzz
# targets are two thirds of all compiling and the program needs none of
# them.
program: pasang $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target kestrova-erp

# Everything. Configured again first: the fuzz targets' compiler may have
# come only now, with the test packages, after `make run` configured.
build: pasang-uji $(BUILD)/build.ninja
	cmake -S . -B $(BUILD) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: program
	$(BUILD)/kestrova-erp

# The benchmarks are built (not run) with the tests, so that none of them
# stops compiling unnoticed when an interface it uses changes.
# Every time limit of the browser tests is a quiet machine's bound times
# KESTROVA_UJI_FAKTOR (raise it on a very busy machine); each test file
# starts its own program on its own data folder, so UJI_BARENG of them run
# at once.
KESTROVA_UJI_FAKTOR ?= 5
UJI_BARENG ?= $(JOBS)
test: bench
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@if [ -f package.json ] && [ -d ui/uji ]; then KESTROVA_UJI_FAKTOR=$(KESTROVA_UJI_FAKTOR) KESTROVA_PROGRAM=$(abspath $(BUILD))/kestrova-erp node --test --test-concurrency=$(UJI_BARENG) ui/uji/; fi

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target $$(cmake --build $(BUILD) --target help | sed -n 's/^\(bench_[a-z_0-9]*\):.*/\1/p')

clean:
	rm -rf $(BUILD)

#!/usr/bin/env bash
# Builds the engine's tests and the state fuzzer under sanitizers and runs
# them: AddressSanitizer with UndefinedBehaviorSanitizer and LeakSanitizer
# (clang, with libFuzzer) over the engine, the built plug-ins in a host and the
# state fuzzer, and ThreadSanitizer for the thread stress test and the forced
# interleavings of a device's delete and its notices.
set -euo pipefail
cd "$(dirname "$0")/.."

base=${MQRV_BUILD_DIR:-build}
jobs=${MQRV_JOBS:-$(nproc)}

cmake -S . -B "$base-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DMQRV_SANITIZE=address,undefined -DMQRV_FUZZ=ON -DMQRV_BUILD_BENCHMARKS=OFF \
    "-DMQRV_TEST_FOLDERS=engine;group;processor;plugin;reliability" >/dev/null
cmake --build "$base-asan" -j "$jobs" --target mqrv_engine_tests mqrv_group_tests mqrv_processor_tests mqrv_thread_stress_tests \
    mqrv_device_notice_tests mqrv_state_fuzzer mqrv_plugin_host_tests mqrv_plugin_entry_tests mqrv_host_edge_tests \
    mqrv_own_leak mqrv_drums_detector_tests mqrv_xvfb_crash_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions=$PWD/tests/reliability/lsan.supp \
    ctest --test-dir "$base-asan" --output-on-failure -j "$jobs"

cmake -S . -B "$base-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMQRV_SANITIZE=thread -DMQRV_BUILD_BENCHMARKS=OFF "-DMQRV_TEST_FOLDERS=reliability" >/dev/null
cmake --build "$base-tsan" -j "$jobs" --target mqrv_thread_stress_tests mqrv_device_notice_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir "$base-tsan" --output-on-failure -R "ThreadStress|DeleteDuringNotice|DeviceNotices"

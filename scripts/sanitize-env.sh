# The sanitizer build and its run-time settings, shared by
# scripts/test.sh --sanitize and scripts/fuzz.sh (sourced from the top of
# the tree).

SANITIZE_BUILD=build-sanitize

# clang with AddressSanitizer, UndefinedBehaviorSanitizer and the fuzz
# targets; a Debug build (Qt's and our own assertions on) at -O1.
configure_sanitize_build() {
  CC=clang CXX=clang++ cmake -S . -B "$SANITIZE_BUILD" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
    -DKESTOVA_SANITIZE=ON -DKESTOVA_BUILD_FUZZERS=ON -DKESTOVA_BUILD_BENCH=OFF >/dev/null
}

# Findings stop the program that has them; leaks are checked at every exit,
# against a suppression file that names only third-party modules.
# intercept_tls_get_addr=0: up to LLVM 16 the runtime's __tls_get_addr
# interceptor takes some dynamic TLS blocks for an old glibc layout and reads
# beside them, and the leak check's tracer then dies at exit now and then
# ("Tracer caught signal 11") with no leak found.
export ASAN_OPTIONS="detect_leaks=1:detect_odr_violation=2:check_initialization_order=1:strict_init_order=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitize/lsan.supp:print_suppressions=0"

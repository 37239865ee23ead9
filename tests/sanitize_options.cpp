// Built into every program of a ZANDORAX_SANITIZE build: the sanitizers' settings travel with
// the program, so the game started by a test, by a build step or by hand reports as CTest's
// tests do, without an environment to pass along. LSAN_OPTIONS and UBSAN_OPTIONS still add to
// them.
#define ZX_SANITIZER_HOOK extern "C" __attribute__((visibility("default"), used, no_sanitize("address", "undefined")))

// Leak reports from system libraries that keep memory for the life of the process.
ZX_SANITIZER_HOOK const char* __lsan_default_options() {
    return "suppressions=" ZX_SANITIZE_SUPPRESSIONS ":print_suppressions=0";
}

// Undefined behaviour ends the program, so it fails the test that met it.
ZX_SANITIZER_HOOK const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

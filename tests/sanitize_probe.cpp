// Faults of our own for the sanitizer build to catch: zandorax-sanitize-probe MODE commits one
// (leak, overflow, ub) or none (clean), so tests/check_sanitizers.sh can show that the
// suppressions for system libraries hide none of ours and that undefined behaviour stops.
#include <climits>
#include <cstdio>
#include <cstring>

namespace {
char* volatile kept = nullptr;
}

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "leak") == 0) {
        kept = new char[64];
        kept = nullptr;  // the only pointer to it is gone
    } else if (std::strcmp(mode, "overflow") == 0) {
        volatile unsigned size = 8;  // unknown to the compiler, so the heap check meets it
        volatile char* bytes = new char[size];
        bytes[size] = 1;  // one past the end
        delete[] bytes;
    } else if (std::strcmp(mode, "ub") == 0) {
        volatile int big = INT_MAX;
        std::printf("%d\n", big + argc);
    } else if (std::strcmp(mode, "clean") != 0) {
        std::fprintf(stderr, "usage: zandorax-sanitize-probe leak|overflow|ub|clean\n");
        return 2;
    }
    return 0;
}

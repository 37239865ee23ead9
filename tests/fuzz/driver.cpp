// Runs a fuzz target over files and folders of inputs, without libFuzzer: the suite's
// regression check of each target's corpus, built by any compiler.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

char gInput[4096];

// A broken check aborts: say which input broke it.
void NameInput(int) {
    const char* what = "fuzz input that failed: ";
    (void)!write(2, what, std::strlen(what));
    (void)!write(2, gInput, std::strlen(gInput));
    (void)!write(2, "\n", 1);
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        if (fs::is_directory(argv[i])) {
            for (const auto& entry : fs::directory_iterator(argv[i]))
                if (entry.is_regular_file()) inputs.push_back(entry.path());
        } else {
            inputs.push_back(argv[i]);
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "%s: no inputs (give files or folders of them)\n", argv[0]);
        return 2;
    }
    std::signal(SIGABRT, &NameInput);
    for (const fs::path& input : inputs) {
        std::snprintf(gInput, sizeof gInput, "%s", input.c_str());
        std::ifstream file(input, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "cannot read %s\n", input.c_str());
            return 2;
        }
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::printf("%zu inputs, no fault\n", inputs.size());
    return 0;
}

// The command line: any arguments (the input split at its zero bytes) give a start or an
// exit status with a message of modest length, whatever they hold.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words{"zandorax"};
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += char(data[i]);
        }
    }
    words.push_back(word);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    app::Options options;
    std::ostringstream out, err;
    const int status = app::ParseCommandLine(int(words.size()), argv.data(), "1.02", options, out, err);
    FUZZ_CHECK(status == -1 || status == 0 || status == 2);
    // One line of complaint and the usage: never an echo of a huge argument.
    FUZZ_CHECK(err.str().size() < 2000);
    for (unsigned char c : err.str()) FUZZ_CHECK(c == '\n' || (c >= 0x20 && c < 0x7F));
    return 0;
}

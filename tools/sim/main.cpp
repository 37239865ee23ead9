// zandorax-sim: plays one area headless and prints the world after every frame.
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "tools/sim/sim_run.h"

namespace {

// A key file is a few lines per change of the keys; anything this large is not one.
constexpr size_t kMaxKeyFileBytes = 16 << 20;

}  // namespace

int main(int argc, char** argv) {
    using namespace ZandoraxSim;
    std::ios::sync_with_stdio(false);
    Options options;
    std::string error;
    // The words as UTF-8 on every system, and files opened by those names, so a path in any
    // script works.
    std::vector<std::string> words = files::CommandLineWords(argc, argv);
    if (!words.empty()) words.erase(words.begin());
    if (!ParseArguments(words, options, error)) {
        std::cerr << "zandorax-sim: " << error << "\n" << Usage();
        return kExitBadArguments;
    }
    if (options.help) {
        std::cout << Usage();
        return 0;
    }
    if (!options.replayPath.empty()) {
        scripted::ScriptedHost host;
        return CheckReplay(options.replayPath, host, std::cout, std::cerr);
    }
    KeyScript script;
    if (!options.keysPath.empty()) {
        std::vector<uint8_t> bytes;
        if (!files::ReadDataFile(options.keysPath, kMaxKeyFileBytes, bytes, error)) {
            std::cerr << "zandorax-sim: cannot read key file '" << options.keysPath << "': " << error << "\n";
            return kExitBadArguments;
        }
        std::istringstream file(std::string(bytes.begin(), bytes.end()));
        if (!ReadKeyScript(file, options.keysPath, script, error)) {
            std::cerr << "zandorax-sim: " << error << "\n";
            return kExitBadArguments;
        }
    }
    scripted::ScriptedHost host;
    try {
        RunSimulation(options, script, host, std::cout);
    } catch (const scripted::ProgramFailed& failure) {
        std::cerr << "zandorax-sim: " << failure.message << "\n";
        return 1;
    } catch (const scripted::ProgramEnded& ended) {
        return ended.status;
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}

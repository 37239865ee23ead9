// zandorax-sim: plays one area headless and prints the world after every frame.
#include <fstream>
#include <iostream>

#include "tools/sim/sim_run.h"

int main(int argc, char** argv) {
    using namespace ZandoraxSim;
    std::ios::sync_with_stdio(false);
    Options options;
    std::string error;
    if (!ParseArguments(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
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
        std::ifstream file(options.keysPath);
        if (!file) {
            std::cerr << "zandorax-sim: cannot read key file '" << options.keysPath << "'\n";
            return kExitBadArguments;
        }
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

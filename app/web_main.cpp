// The program's entry on the web page: the game on the web host, recorded or playing a
// recording back when the page asks (it writes the replay file into the page's memory).
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <new>
#include <string>

#include "flow/flow.h"
#include "platform/web/web_host.h"
#include "replay/replay.h"
#include "replay/replay_file.h"
#include "rules/world_state.h"

int main(int argc, char** argv) {
    static web::WebHost host;
    M_Function::UseHost(&host);
    // A browser may give the page less memory than the game asks for: said, as any other
    // fault, rather than a bare abort. (A second failure while saying it aborts.)
    std::set_new_handler([] {
        std::set_new_handler(nullptr);
        host.Fatal("the browser gave the game no more memory");
    });
    std::unique_ptr<Replay::Session> session;
    const std::string mode = argc == 3 ? argv[1] : "";
    std::string error;
    if (mode == "--replay") {
        Replay::ReplayData data;
        const bool loaded =
            Replay::Load(argv[2], data, error, [](uint64_t done, uint64_t total) { host.ReplayChecking(done, total); });
        // The page's copy of the file, in its memory, is not needed once read.
        std::remove(argv[2]);
        if (!loaded) host.Fatal(error);
        session = std::make_unique<Replay::Player>(std::move(data), true, std::cout, std::cerr);
    } else if (mode == "--record") {
        auto recorder = std::make_unique<Replay::Recorder>();
        if (!recorder->Open(argv[2], error)) host.Fatal(error);
        session = std::move(recorder);
    }
    host.Start();
    host.TellPageRules(Module1::kShipStep, Replay::kMaxFileBytes, std::string(Replay::kFormatName) + ' ');
    Replay::Attach(session.get());
    Module1::Main();
}

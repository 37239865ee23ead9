// The program's entry on the web page: the game on the web host, recorded or playing a
// recording back when the page asks (it writes the replay file into the page's memory).
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "flow/flow.h"
#include "platform/web/web_host.h"
#include "replay/replay.h"
#include "replay/replay_file.h"
#include "rules/world_state.h"

int main(int argc, char** argv) {
    static web::WebHost host;
    M_Function::UseHost(&host);
    std::unique_ptr<Replay::Session> session;
    const std::string mode = argc == 3 ? argv[1] : "";
    std::string error;
    if (mode == "--replay") {
        Replay::ReplayData data;
        if (!Replay::Load(argv[2], data, error)) host.Fatal(error);
        session = std::make_unique<Replay::Player>(std::move(data), true, std::cout, std::cerr);
    } else if (mode == "--record") {
        auto recorder = std::make_unique<Replay::Recorder>();
        if (!recorder->Open(argv[2], error)) host.Fatal(error);
        session = std::move(recorder);
    }
    host.Start();
    host.TellPageRules(Module1::kShipStep, Replay::kMaxFileBytes);
    Replay::Attach(session.get());
    Module1::Main();
}

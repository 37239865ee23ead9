// The program's entry: reads the command line, then runs the game on the SDL host,
// recording it or playing a recording back when asked.
#define SDL_MAIN_HANDLED
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "app/command_reply.h"
#include "flow/flow.h"
#include "gfx/pictures/icon.h"
#include "app/command_line.h"
#include "platform/sdl/sdl_host.h"
#include "replay/replay.h"

int main(int argc, char** argv) {
    app::Options options;
    std::ostringstream out, err;
    const int status = app::ParseCommandLine(argc, argv, Module1::kVersionText, options, out, err);
    if (status >= 0) return ReplyToCommandLine(status, out.str(), err.str());

    // The replay is read and the record file made before any window opens, so a bad file
    // is reported plainly.
    std::unique_ptr<Replay::Session> session;
    std::string error;
    if (!options.replay.empty()) {
        Replay::ReplayData data;
        if (!Replay::Load(options.replay, data, error)) {
            std::fprintf(stderr, "zandorax: %s\n", error.c_str());
            return Replay::kReplayUnusable;
        }
        session = std::make_unique<Replay::Player>(std::move(data), true, std::cout, std::cerr);
    } else if (!options.record.empty()) {
        auto recorder = std::make_unique<Replay::Recorder>();
        if (!recorder->Open(options.record, error)) {
            std::fprintf(stderr, "zandorax: %s\n", error.c_str());
            return 2;  // as a mistake on the command line
        }
        session = std::move(recorder);
    }

    SDL_SetMainReady();
    sdl::SdlHost host;
    host.Configure({options.scale, options.fullscreen, options.mute});
    host.SetIcon(Module1::ShipIcon(64));
    M_Function::UseHost(&host);
    host.Start();
    Replay::Attach(session.get());
    Module1::Main();
}

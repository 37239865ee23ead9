// The program's entry: reads the command line, then runs the game on the SDL host,
// recording it or playing a recording back when asked.
#define SDL_MAIN_HANDLED
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/command_reply.h"
#include "flow/flow.h"
#include "gfx/pictures/icon.h"
#include "platform/files/files.h"
#include "platform/sdl/sdl_host.h"
#include "replay/replay.h"

int main(int argc, char** argv) {
    // The words as UTF-8 on every system, so a replay's path may be in any script.
    std::vector<std::string> words = files::CommandLineWords(argc, argv);
    std::vector<char*> wordArgv;
    wordArgv.reserve(words.size() + 1);
    for (std::string& w : words) wordArgv.push_back(w.data());
    wordArgv.push_back(nullptr);
    app::Options options;
    std::ostringstream out, err;
    const int status =
        app::ParseCommandLine(int(words.size()), wordArgv.data(), Module1::kVersionText, options, out, err);
    if (status >= 0) return ReplyToCommandLine(status, out.str(), err.str());

    // The replay is read and the record file made before any window opens, so a bad file
    // is reported plainly: on the console, or in a box when there is none to see it.
    std::unique_ptr<Replay::Session> session;
    std::string error;
    if (!options.replay.empty()) {
        Replay::ReplayData data;
        if (!Replay::Load(options.replay, data, error)) {
            return ReplyToCommandLine(Replay::kReplayUnusable, "", "zandorax: " + error + "\n");
        }
        session = std::make_unique<Replay::Player>(std::move(data), true, std::cout, std::cerr);
    } else if (!options.record.empty()) {
        auto recorder = std::make_unique<Replay::Recorder>();
        if (!recorder->Open(options.record, error)) {
            return ReplyToCommandLine(2, "", "zandorax: " + error + "\n");  // as a mistake on the command line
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

#pragma once
// Sets the game up on a scripted host the way Main does, without entering its loop.
#include <gtest/gtest.h>

#include <memory>

#include "flow/flow.h"
#include "gfx/surfaces.h"
#include "platform/m_function.h"
#include "platform/scripted/scripted_host.h"
#include "platform/text/ttf/sdl_font.h"
#include "rules/world_state.h"
#include "tables/tables.h"

namespace TestSupport {

// The real game face, for tests that look at text pixels.
inline text::SdlFont& RealFont() {
    static std::unique_ptr<text::SdlFont> font = [] {
        auto f = std::make_unique<text::SdlFont>();
        std::string error;
        if (!f->Init(error)) ADD_FAILURE() << error;
        return f;
    }();
    return *font;
}

inline void PrepareGame(scripted::ScriptedHost& host, bool realFont = false) {
    M_Function::UseHost(&host);
    if (realFont) host.SetRasteriser(&RealFont());
    Module1::PrepareGame(7);
}

// A fixture with a fresh scripted host and the game prepared on it.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::PrepareGame(host); }
    void TearDown() override { M_Function::UseHost(nullptr); }
    scripted::ScriptedHost host;
};

}  // namespace TestSupport

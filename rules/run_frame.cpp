// The frame of play, in the one order every caller runs it.
#include "platform/m_function.h"
#include "rules/draw_frame.h"
#include "rules/world_state.h"

namespace Module1 {

namespace {
void (*gObserver)() = nullptr;
}  // namespace

void SetFrameObserver(void (*observer)()) { gObserver = observer; }

void RunFrame() {
    ReadPlayerInput();
    GuardianTurn();
    CheckShotHits();
    UpdateBullets();
    DrawFrame();
    if (gObserver) gObserver();
    M_Function::Wait(kFrameMs);
}

}  // namespace Module1

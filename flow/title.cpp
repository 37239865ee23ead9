// Placeholder until the title screen is written: keeps the window alive.
#include "flow/flow.h"
#include "platform/m_function.h"
namespace Module1 {
const char* const kMakerNotice[2] = {"", ""};
void RunTitle() {
    for (;;) M_Function::Wait(100);
}
}

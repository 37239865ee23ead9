// Placeholder until the area select is written.
#include "flow/flow.h"
#include "rules/world_state.h"
namespace Module1 {
void AskAreaNumber() { AreaNo = 0; }
double ReadAnswerNumber(const std::string&, bool& outOfRange) { outOfRange = false; return 0; }
}

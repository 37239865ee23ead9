// Placeholder until the game loop is written.
#include "flow/flow.h"
namespace Module1 {
void RunGame() {}
}

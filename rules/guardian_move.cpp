// Placeholder until the guardian's movement is written.
#include "rules/world_state.h"
namespace Module1 {
void SteerGuardian() {}
}

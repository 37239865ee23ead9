// Placeholder until the player rules are written.
#include "rules/world_state.h"
namespace Module1 {
void ReadPlayerInput() {}
void CheckShotHits() {}
void PauseGame() {}
}

// Placeholder until the guardian's fire is written.
#include "rules/world_state.h"
namespace Module1 {
void GuardianTurn() {}
void SpawnBullet(Int) {}
void UpdateBullets() {}
}

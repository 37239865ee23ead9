// Placeholder until the story screens are written.
#include "flow/flow.h"
namespace Module1 {
void ShowIntroStory() {}
void ShowGuardianChange() {}
void ShowEnding() {}
}

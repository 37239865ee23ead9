// Placeholder until the effects are written.
#include "tools/assets/assets.h"
namespace Assets {
bool WriteEffects(const std::string&) { return true; }
}

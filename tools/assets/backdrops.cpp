// Placeholder until the backdrop pictures are written.
#include "tools/assets/assets.h"
namespace Assets {
bool WriteBackdrops(const std::string&) { return true; }
}

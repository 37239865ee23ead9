// Placeholder until the tunes are written.
#include "tools/assets/assets.h"
namespace Assets {
bool WriteTunes(const std::string&, const std::string&) { return true; }
}

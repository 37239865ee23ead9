// Placeholder until the area-select dialog is written: answers the default.
#include "platform/sdl_host.h"
namespace M_Function {
std::string SdlHost::InputBox(const std::string&, const std::string&, const std::string& def) {
    return def;
}
}  // namespace M_Function

// The backdrop's header check: any bytes give a size within the limits or a reason, never
// a read outside the data.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture/picture_size.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    int width = 0, height = 0;
    std::string error;
    if (picture::PictureSize(bytes, width, height, error)) {
        FUZZ_CHECK(width > 0 && height > 0);
    } else {
        FUZZ_CHECK(!error.empty());
    }
    return 0;
}

// Pictures through stb_image (Debian's libstb-dev), compiled into the program.
#include "platform/picture/decode_picture.h"

#include <climits>

#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace picture {

bool DecodePicture(const std::vector<uint8_t>& bytes, M_Function::Image& out, std::string& error) {
    // stb_image takes the length as an int, so larger input is refused before the cast.
    if (bytes.size() > size_t(INT_MAX)) {
        error = "the picture file is too large";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // Asking for 3 components gives packed RGB triples whatever channels reports, so pixel i
    // starts at byte 3*i.
    stbi_uc* rgb = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 3);
    if (!rgb) {
        error = stbi_failure_reason();
        return false;
    }
    out.width = w;
    out.height = h;
    out.pixels.resize(size_t(w) * size_t(h));
    // For example, bytes 0x12, 0x34, 0x56 pack to 0x00123456.
    for (size_t i = 0; i < out.pixels.size(); ++i)
        out.pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    stbi_image_free(rgb);
    return true;
}

}  // namespace picture

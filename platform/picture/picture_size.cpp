// A picture's size from its header.
#include "platform/picture/picture_size.h"

#include <cstring>

namespace picture {

namespace {

// Big-endian readers serve JPEG and PNG, little-endian ones GIF and BMP. Little32 reads its four
// bytes as a signed value, so BMP bytes 0x38 0xFF 0xFF 0xFF read as -200.
uint32_t Big16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t Big32(const uint8_t* p) { return Big16(p) << 16 | Big16(p + 2); }
uint32_t Little16(const uint8_t* p) { return uint32_t(p[1]) << 8 | p[0]; }
int32_t Little32(const uint8_t* p) { return int32_t(Little16(p + 2) << 16 | Little16(p)); }

// Walks the segments after the two-byte start marker the caller already checked. Each length
// counts its own two bytes, so a marker at 2 with length 16 puts the next marker at 20.
bool JpegSize(const std::vector<uint8_t>& b, int& w, int& h) {
    size_t i = 2;
    while (i + 4 <= b.size()) {
        if (b[i] != 0xFF) return false;
        const uint8_t marker = b[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        // These markers carry no length field, so only their two bytes are stepped over.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;
            continue;
        }
        const size_t length = Big16(&b[i + 2]);
        // Start of frame (any kind but the DHT, JPG and DAC markers that share the range).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // The frame header holds a precision byte at i+4, then the height and the width, so
            // nine bytes must be present.
            if (i + 9 > b.size()) return false;
            h = int(Big16(&b[i + 5]));
            w = int(Big16(&b[i + 7]));
            return true;
        }
        // A length under 2 would keep i from moving past the marker, so it ends the walk as
        // damaged.
        if (marker == 0xDA || length < 2) return false;  // image data before any frame
        i += 2 + length;
    }
    return false;
}

}  // namespace

bool PictureSize(const std::vector<uint8_t>& b, int& width, int& height, std::string& error) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bool known = false, ok = false;
    uint32_t w = 0, h = 0;
    // Twenty-four bytes reach the signature, the first chunk's name at 12, and the width and
    // height at 16 and 20.
    if (b.size() >= 24 && std::memcmp(b.data(), kPng, 8) == 0) {
        known = true;
        ok = std::memcmp(&b[12], "IHDR", 4) == 0;
        w = Big32(&b[16]), h = Big32(&b[20]);
    } else if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        known = true;
        int jw = 0, jh = 0;
        ok = JpegSize(b, jw, jh);
        w = uint32_t(jw), h = uint32_t(jh);
    } else if (b.size() >= 10 && (std::memcmp(b.data(), "GIF87a", 6) == 0 || std::memcmp(b.data(), "GIF89a", 6) == 0)) {
        known = ok = true;
        w = Little16(&b[6]), h = Little16(&b[8]);
    } else if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M') {
        known = ok = true;
        const int32_t bw = Little32(&b[18]), bh = Little32(&b[22]);
        // Negative BMP sides are made positive through int64_t, so the lowest int32 becomes
        // 2147483648 instead of overflowing, and the bound below refuses it.
        w = uint32_t(bw < 0 ? -int64_t(bw) : bw), h = uint32_t(bh < 0 ? -int64_t(bh) : bh);
    }
    if (!known) {
        error = "not a JPEG, PNG, GIF or BMP picture";
        return false;
    }
    // The 0x7FFFFFFF bound keeps the casts to int below non-negative.
    if (!ok || w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) {
        error = "the picture's header is damaged";
        return false;
    }
    width = int(w);
    height = int(h);
    return true;
}

bool WeighPicture(const std::vector<uint8_t>& bytes, std::string& error) {
    int width = 0, height = 0;
    if (!PictureSize(bytes, width, height, error)) return false;
    // A side of exactly kMaxPictureSide still passes.
    if (width <= kMaxPictureSide && height <= kMaxPictureSide) return true;
    error = "the picture is too large (" + std::to_string(width) + " x " + std::to_string(height) +
            " pixels; at most " + std::to_string(kMaxPictureSide) + " on either side)";
    return false;
}

}  // namespace picture

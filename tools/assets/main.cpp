// zandorax-assets SOURCE_DIR OUT_DIR: writes the data folder the game reads at run time.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/assets/assets.h"

int main(int argc, char** argv) {
    // Wrong usage exits 2; a failed directory or writer exits 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: zandorax-assets SOURCE_DIR OUT_DIR\n");
        return 2;
    }
    const std::string source = argv[1];
    const std::string out = argv[2];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "zandorax-assets: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    // Each writer sits left of && ok, so all three run even after an earlier failure.
    bool ok = Assets::WriteBackdrops(out);
    ok = Assets::WriteTunes(source, out) && ok;
    ok = Assets::WriteEffects(out) && ok;
    return ok ? 0 : 1;
}

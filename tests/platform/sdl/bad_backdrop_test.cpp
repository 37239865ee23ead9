// The real program with a damaged install: a backdrop that is missing, a FIFO or a huge
// picture ends it with a message that names the file and says what is wrong, in a message
// box and on stderr, and a non-zero exit status. Nothing hangs and nothing eats the memory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "flow/version.h"
#include "tests/platform/sdl/x11_driver.h"

namespace {

namespace fs = std::filesystem;

void PutBigEndian(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((v >> shift) & 0xFF));
}

void PutChunk(std::ofstream& f, const char* type, const std::string& data) {
    std::string chunk(type, 4);
    chunk += data;
    std::string head;
    PutBigEndian(head, uint32_t(data.size()));
    std::string crc;
    PutBigEndian(crc, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), uInt(chunk.size()))));
    f << head << chunk << crc;
}

// A black PNG of side × side pixels: small on disk, gigabytes once decoded.
void WriteHugePng(const fs::path& path, uint32_t side) {
    std::ofstream f(path, std::ios::binary);
    f << "\x89PNG\r\n\x1a\n";
    std::string header;
    PutBigEndian(header, side);
    PutBigEndian(header, side);
    header += std::string("\x01\x00\x00\x00\x00", 5);  // 1-bit grey
    PutChunk(f, "IHDR", header);
    z_stream z{};
    deflateInit(&z, 9);
    const std::string row(1 + (side + 7) / 8, '\0');
    std::string compressed;
    std::vector<unsigned char> buffer(1 << 16);
    for (uint32_t y = 0; y < side; ++y) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        z.avail_in = uInt(row.size());
        const int flush = y + 1 == side ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = buffer.data();
            z.avail_out = uInt(buffer.size());
            deflate(&z, flush);
            compressed.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    PutChunk(f, "IDAT", compressed);
    PutChunk(f, "IEND", "");
}

struct BadBackdrop {
    const char* name;
    std::function<void(const fs::path&)> damage;  // given the path of bg01.jpg
    const char* reason;                             // what stderr must say about it
    std::string folder = "";                        // where the game is, inside the scratch folder
};

void PrintTo(const BadBackdrop& c, std::ostream* os) { *os << c.name; }

class BadBackdropTest : public ::testing::TestWithParam<BadBackdrop> {};

TEST_P(BadBackdropTest, EndsWithAClearMessageAndAFailureStatus) {
    const ScratchDir scratch("zandorax-bad-backdrop");
    const fs::path dir = scratch.path() / GetParam().folder;
    fs::create_directories(dir / "data");
    fs::copy_file(ZX_GAME_EXE, dir / "zandorax");
    for (const auto& f : fs::directory_iterator(fs::path(ZX_BUILD_DIR) / "data")) {
        if (f.path().filename() != "bg01.jpg") fs::copy_file(f.path(), dir / "data" / f.path().filename());
    }
    GetParam().damage(dir / "data" / "bg01.jpg");

    X11Driver::Display x;
    ASSERT_TRUE(x.ok());
    X11Driver::Child game;
    ASSERT_TRUE(game.Start({(dir / "zandorax").string()}));
    const Window w = x.Find("ZANDORAX Ver" ZANDORAX_VERSION, 10000);
    ASSERT_NE(w, 0u) << game.Stderr();
    x.Focus(w);
    // A new game: the story, then area 0. Pressed more than once, so that a busy machine
    // cannot lose the start; later presses fall on the story, which reads no keys.
    X11Driver::Run("sleep 0.3; xdotool key space; sleep 0.5; xdotool key space");

    const Window box = x.Find("ZANDORAX", 30000);
    ASSERT_NE(box, 0u) << "no message box; stderr: " << game.Stderr();
    EXPECT_EQ(game.WaitExit(200), std::nullopt) << "the message should wait for the player";
    // On an 800 x 600 screen too, however long the path it names.
    EXPECT_LE(x.ClientSize(box).first, 800);
    x.RequestClose(box);
    const auto status = game.WaitExit(5000);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 1);
    const std::string text = game.Stderr();
    EXPECT_NE(text.find((dir / "data" / "bg01.jpg").string()), std::string::npos) << text;
    EXPECT_NE(text.find(GetParam().reason), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadBackdropTest,
    ::testing::Values(BadBackdrop{"Missing", [](const fs::path&) {}, "bg01.jpg"},
                      BadBackdrop{"Fifo", [](const fs::path& p) { mkfifo(p.c_str(), 0644); }, "not a regular file"},
                      BadBackdrop{"Huge", [](const fs::path& p) { WriteHugePng(p, 16384); },
                                  "16384 x 16384 pixels"},
                      BadBackdrop{"MissingFromALongPath", [](const fs::path&) {}, "bg01.jpg",
                                  std::string(120, 'g') + "/" + std::string(90, 'f')}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

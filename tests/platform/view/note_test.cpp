// The note over the picture: one look for every host, and put into the picture (the page)
// where the desktop draws it over the scaled picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/view/note.h"

namespace {

constexpr uint32_t kBlue = 0x0A1240, kWhite = 0xFFFFFF, kGame = 0x123456;

// A text mask of w x h with its ink on the diagonal.
std::vector<uint8_t> Diagonal(int w, int h) {
    std::vector<uint8_t> ink(size_t(w) * size_t(h), 0);
    for (int y = 0; y < h; ++y) ink[size_t(y) * size_t(w) + size_t(y % w)] = 1;
    return ink;
}

TEST(NoteTest, ABandAcrossThePictureOrAsWideAsItsText) {
    struct Case {
        int inkW, inkH, pictureW;
        int width, height;
    } const cases[] = {
        {60, 12, 256, 240, 20},   // a short text: the picture less its margins
        {300, 12, 256, 308, 20},  // wider than the picture: the text and its padding
        {10, 5, 0, 18, 13},       // before any picture
    };
    for (const Case& c : cases) {
        const view::NotePixels note = view::DrawNote(Diagonal(c.inkW, c.inkH), c.inkW, c.inkH, c.pictureW);
        ASSERT_EQ(note.width, c.width) << c.inkW;
        ASSERT_EQ(note.height, c.height) << c.inkW;
        size_t white = 0;
        for (int y = 0; y < note.height; ++y)
            for (int x = 0; x < note.width; ++x) {
                const uint32_t p = note.pixels[size_t(y) * size_t(note.width) + size_t(x)];
                const bool ink = y >= 4 && y < 4 + c.inkH && x == 4 + (y - 4) % c.inkW;
                EXPECT_EQ(p, ink ? kWhite : kBlue) << c.inkW << " at " << x << "," << y;
                white += p == kWhite;
            }
        EXPECT_EQ(white, size_t(c.inkH));
    }
    // A mask smaller than it says it is draws nothing.
    EXPECT_EQ(view::DrawNote(std::vector<uint8_t>(5), 10, 5, 256).width, 0);
}

TEST(NoteTest, PutIntoThePictureWhereTheDesktopDrawsIt) {
    constexpr int kW = 256, kH = 384;
    for (const int inkW : {60, 300}) {
        const view::NotePixels note = view::DrawNote(Diagonal(inkW, 12), inkW, 12, kW);
        std::vector<uint32_t> picture(size_t(kW) * kH, kGame);
        view::PutNote(note, picture.data(), kW, kH);
        // The desktop's place over the picture shown twice its size is this place, doubled.
        const view::Rect shown = view::NotePlace({0, 0, 2 * kW, 2 * kH}, kW, kH, note.width, note.height);
        const view::Rect at{shown.x / 2, shown.y / 2, shown.w / 2, shown.h / 2};
        ASSERT_EQ(at.x, view::kNoteMargin);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const bool inside = x >= at.x && x < at.x + at.w && y >= at.y && y < at.y + at.h;
                const uint32_t want =
                    inside ? note.pixels[size_t(y - at.y) * size_t(note.width) + size_t(x - at.x)] : kGame;
                ASSERT_EQ(picture[size_t(y) * kW + size_t(x)], want) << inkW << " at " << x << "," << y;
            }
    }
}

}  // namespace

// The message box's text: no line longer than asked, nothing lost, breaks where a reader
// expects them.
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/wrap_text.h"

namespace {

TEST(WrapTextTest, NoLineIsLongerThanAskedAndNothingButBreakingBlanksIsLost) {
    struct Case {
        std::string text;
        size_t columns;
        std::string wrapped;
    } const cases[] = {
        {"short enough", 20, "short enough"},
        {"", 20, ""},
        {"one two three four", 9, "one two\nthree\nfour"},
        {"/home/a player/games/data/bg01.jpg", 16, "/home/a player/\ngames/data/\nbg01.jpg"},
        {"abcdefghijklmnopqrstuvwxyz", 10, "abcdefghij\nklmnopqrst\nuvwxyz"},
        {"x /abcdefghijklmnopq", 10, "x /abcdefg\nhijklmnopq"},  // a break too early: the word is cut
        {"kept\nlines stay as they are", 12, "kept\nlines stay\nas they are"},
        {"ends with its break\n", 40, "ends with its break\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(sdl::WrapText(c.text, c.columns), c.wrapped) << c.text;
}

}  // namespace

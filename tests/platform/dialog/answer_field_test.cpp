// The area-select dialog without a window: the answer field's editing rules, and the panel's
// answers to keys, the pointer and a gamepad, drawn with a stand-in font.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "gfx/surface.h"
#include "platform/dialog/answer_field.h"
#include "platform/dialog/input_dialog.h"
#include "platform/input/pad_map.h"
#include "platform/m_function.h"

namespace {

using namespace M_Function;
using namespace dialog;
using namespace input;

// One edit script run on a new field whose default is "0", with the text, caret and anchor it must
// hold afterwards. Caret and anchor are byte offsets: the case that puts the caret at 1 inside a
// two-byte character expects 0, the character's start.
struct FieldCase {
    const char* name;
    std::function<void(AnswerField&)> edit;
    std::string text;
    size_t caret;
    size_t anchor;
};

TEST(AnswerFieldTest, EditsLikeATextField) {
    // Every case begins with the default "0" wholly selected, anchor 0 and caret 1. Left without
    // Shift collapses to 0 rather than moving further, so "1" lands before the "0". Right
    // collapses to 1, so "5" lands after it. With Shift the anchor stays put: after "456" both sit
    // at 3, and two Left(true) calls bring the caret to 1 while the anchor stays at 3.
    const FieldCase cases[] = {
        {"typing replaces the selected default", [](AnswerField& f) { f.Insert("17"); }, "17", 2, 2},
        {"backspace removes the selected default", [](AnswerField& f) { f.Backspace(); }, "", 0, 0},
        {"left collapses the selection to its start", [](AnswerField& f) { f.Left(false); f.Insert("1"); }, "10", 1, 1},
        {"right collapses it to its end", [](AnswerField& f) { f.Right(false); f.Insert("5"); }, "05", 2, 2},
        {"home, delete, end, backspace, left",
         [](AnswerField& f) {
             // Traced: "123" replaces the selected "0" with the caret at 3. Home goes to 0 and
             // Delete leaves "23". End goes to 2 and Backspace leaves "2" with the caret at 1.
             // Left goes to 0, so "9" gives "92" with the caret at 1.
             f.Insert("123");
             f.Home(false);
             f.Delete();
             f.End(false);
             f.Backspace();
             f.Left(false);
             f.Insert("9");
         },
         "92", 1, 1},
        {"edits at the ends do nothing",
         [](AnswerField& f) {
             // Home collapses the selection to 0, where Backspace and Left have nothing before
             // them. End puts the caret at 1, where Delete and Right have nothing after it, so the
             // text stays "0".
             f.Home(false);
             f.Backspace();
             f.Left(false);
             f.End(false);
             f.Delete();
             f.Right(false);
         },
         "0", 1, 1},
        {"shift extends from the anchor", [](AnswerField& f) { f.Insert("456"); f.Left(true); f.Left(true); },
         "456", 1, 3},
        {"a whole character goes at once", [](AnswerField& f) { f.Insert("a\xC3\xA9"); f.Backspace(); }, "a", 1, 1},
        {"a caret inside a character snaps back", [](AnswerField& f) { f.Insert("\xC3\xA9"); f.SetCaret(1, false); },
         "\xC3\xA9", 0, 0},
        {"tabs become blanks, breaks and controls go", [](AnswerField& f) { f.Insert("1\t2\r\n3\x01\x7F\xC2\x85"); },
         "1 23", 4, 4},
        {"broken UTF-8 is dropped", [](AnswerField& f) { f.Insert("\xFF" "5\xC3"); }, "5", 1, 1},
    };
    // A new field per case keeps one script's edits out of the next. In the cleaning case the tab
    // becomes a space, while CR, LF and the bytes after the 3 are all dropped, leaving "1 23". In
    // the broken case "\xFF" and "5" are separate literals because one hex escape would otherwise
    // swallow the 5. The 0xFF and the unfinished sequence at the end both go.
    for (const FieldCase& c : cases) {
        AnswerField f("0");
        c.edit(f);
        EXPECT_EQ(f.Text(), c.text) << c.name;
        EXPECT_EQ(f.Caret(), c.caret) << c.name;
        EXPECT_EQ(f.Anchor(), c.anchor) << c.name;
    }
}

// The 100000 sevens stop at kMaxChars, and a later "8" into the full field is refused. Selecting
// the first character frees exactly one place, so of "89" only the "8" fits and the "9" is
// dropped.
TEST(AnswerFieldTest, AHugePasteIsCutToTheCapAndAFullFieldTakesNoMore) {
    AnswerField f("0");
    f.Insert(std::string(100000, '7'));
    EXPECT_EQ(f.Text(), std::string(AnswerField::kMaxChars, '7'));
    f.Insert("8");
    EXPECT_EQ(f.Text(), std::string(AnswerField::kMaxChars, '7'));
    // Replacing a selection frees its room.
    f.Home(false);
    f.Right(true);
    f.Insert("89");
    EXPECT_EQ(f.Text(), "8" + std::string(AnswerField::kMaxChars - 1, '7'));
    // Multi-byte characters count as one each and are never split.
    AnswerField g("");
    std::string many;
    for (int i = 0; i < 100; ++i) many += "\xC3\xA9";
    g.Insert(many);
    EXPECT_EQ(g.Text().size(), 2 * AnswerField::kMaxChars);
}

// The default goes through the same cleaning as typed text, here losing its newline, and is
// selected whole so the first keystroke replaces it.
TEST(AnswerFieldTest, TheDefaultIsCleanedAndSelected) {
    AnswerField f("4\n2");
    EXPECT_EQ(f.Text(), "42");
    EXPECT_EQ(f.Selected(), "42");
}

// Step reads the number the text starts with, adds delta and clamps the result to 0..40. Empty or
// non-numeric text starts from 0, so "abc" gives 1. A leading blank is skipped and trailing text
// ignored, so " 12x" gives 13 and "2.5" gives 3. "-3" plus 1 gives 1, not the 0 that clamping -2
// would give. The twenty-digit number, too large for an int, ends at the maximum 40 rather than
// wrapping.
TEST(AnswerFieldTest, StepsTheNumberItStartsWithWithinItsRange) {
    struct Case {
        const char* text;
        int delta;
        const char* after;
    } const cases[] = {
        {"0", 1, "1"},   {"0", -1, "0"},   {"40", 1, "40"},  {"39", 1, "40"},     {"17", -1, "16"},
        {"", 1, "1"},    {"abc", 1, "1"},  {" 12x", 1, "13"}, {"2.5", 1, "3"},    {"-3", 1, "1"},
        {"41", -1, "40"}, {"99999999999999999999", -1, "40"},
    };
    for (const Case& c : cases) {
        AnswerField f(c.text);
        f.Step(c.delta, 0, 40);
        EXPECT_EQ(f.Text(), c.after) << '"' << c.text << "\" " << c.delta;
        EXPECT_EQ(f.Selected(), c.after) << "typing after a step replaces the number";
    }
}

// Every character a 6 x 10 block: enough to place text, carets and clicks exactly.
class BlockFont : public TextRasteriser {
public:
    // The width is six pixels per byte of text, and the second argument is ignored. Every pixel of
    // the 10-pixel-high mask is on.
    bool Raster(const std::string& text, int, TextMask& out) override {
        out.width = 6 * int(text.size());
        out.height = out.lineHeight = 10;
        out.on.assign(size_t(out.width) * 10, 1);
        return true;
    }
};

using namespace DialogLayout;

// Each case drives a new dialog whose answer starts as "0". Outcome Open means neither button
// fired. The third PointerDown argument is 2 only in the double-click case.
TEST(InputDialogTest, KeysPointerAndPadAnswerIt) {
    BlockFont font;
    struct Case {
        const char* name;
        std::function<void(InputDialog&)> act;
        DialogOutcome outcome;
        std::string text;
    } const cases[] = {
        {"Enter", [](InputDialog& d) { d.Key(DialogKey::Ok); }, DialogOutcome::Ok, "0"},
        {"typing then Esc", [](InputDialog& d) { d.Type("12"); d.Key(DialogKey::Cancel); }, DialogOutcome::Cancel, "12"},
        {"click on OK",
         [](InputDialog& d) {
             d.Type("7");
             // Press and release land on different pixels, both inside kOk, and still count as a
             // click. The case where the pointer is released on Cancel shows that a release on
             // another button counts for nothing.
             d.PointerDown(kOk.x + 5, kOk.y + 5, 1, false);
             d.PointerUp(kOk.x + 6, kOk.y + 6);
         },
         DialogOutcome::Ok, "7"},
        {"click on Cancel", [](InputDialog& d) { d.PointerDown(kCancel.x + 1, kCancel.y + 1, 1, false); d.PointerUp(kCancel.x + 1, kCancel.y + 1); },
         DialogOutcome::Cancel, "0"},
        {"pressed on OK, let go on Cancel: nothing",
         [](InputDialog& d) { d.PointerDown(kOk.x + 1, kOk.y + 1, 1, false); d.PointerUp(kCancel.x + 1, kCancel.y + 1); },
         DialogOutcome::Open, "0"},
        {"a click in the field places the caret",
         [](InputDialog& d) {
             d.Type("1234");
             // Text starts 3 pixels into the field and each glyph is 6 wide, so the boundaries
             // after "12" and "123" are at 12 and 18 pixels. 14 is 2 from 12 and 4 from 18, so the
             // caret goes after "12" and "x" makes "12x34".
             d.PointerDown(kField.x + 3 + 12 + 2, kField.y + 5, 1, false);  // nearest boundary: after "12"
             d.PointerUp(kField.x + 3 + 12 + 2, kField.y + 5);
             d.Type("x");
         },
         DialogOutcome::Open, "12x34"},
        {"a double click selects all", [](InputDialog& d) { d.Type("55"); d.PointerDown(kField.x + 4, kField.y + 4, 2, false); d.Type("6"); },
         DialogOutcome::Open, "6"},
        {"pad: up three, down one, A",
         [](InputDialog& d) {
             // Each DpadUp steps the answer up by one, from 0 to 3, DpadDown brings it back to 2,
             // and A confirms. ASSERT_TRUE may be used here because the lambda returns void. A
             // failed mapping returns from the lambda only, and the outcome is still checked.
             for (PadButton b : {PadButton::DpadUp, PadButton::DpadUp, PadButton::DpadUp, PadButton::DpadDown, PadButton::A}) {
                 DialogKey k;
                 ASSERT_TRUE(PadDialogKey(b, k));
                 d.Key(k);
             }
         },
         DialogOutcome::Ok, "2"},
        {"pad: B cancels", [](InputDialog& d) { DialogKey k; ASSERT_TRUE(PadDialogKey(PadButton::B, k)); d.Key(k); },
         DialogOutcome::Cancel, "0"},
    };
    for (const Case& c : cases) {
        InputDialog d("PROMPT", "0", font);
        c.act(d);
        EXPECT_EQ(d.Outcome(), c.outcome) << c.name;
        EXPECT_EQ(d.Field().Text(), c.text) << c.name;
    }
    // X maps to no dialog key, so PadDialogKey returns false.
    DialogKey unused;
    EXPECT_FALSE(PadDialogKey(PadButton::X, unused));
}

TEST(InputDialogTest, DrawsOnlyItsPanelWhereItIsToldAndTheCaretBlinks) {
    BlockFont font;
    InputDialog d("PROMPT", "0", font);
    Module1::Surface s;
    s.Resize(256, 384);
    // Filling the whole surface with one colour first lets the loop below catch any pixel the
    // panel wrote outside its own box.
    const uint32_t kUnder = Module1::RGB(1, 2, 3);
    Module1::FillBox(s, 0, 0, 256, 384, kUnder);
    const int left = 8, top = 139;
    // The default starts selected. End(false) collapses the selection to a caret at 1, so the
    // checks below look at the caret alone.
    d.Field().End(false);  // the caret after "0", nothing selected
    d.Draw(s, left, top);
    // Drawing clears Dirty; the key press further down sets it again.
    EXPECT_FALSE(d.Dirty());
    for (int y = 0; y < 384; ++y) {
        for (int x = 0; x < 256; ++x) {
            const bool inside = x >= left && y >= top && x < left + kWidth && y < top + kHeight;
            if (!inside) {
                ASSERT_EQ(s.Pixel(x, y), kUnder) << x << "," << y;
            }
        }
    }
    // The answer's glyph and the caret just after it, in the field.
    const int textX = left + kField.x + 3, caretX = textX + 6;
    const int midY = top + kField.y + kField.h / 2;
    const uint32_t glyph = s.Pixel(textX + 2, midY), caret = s.Pixel(caretX, midY);
    EXPECT_NE(glyph, Module1::RGB(0, 0, 0));
    EXPECT_EQ(caret, glyph);

    // Blink: off after its interval, on again after the next, and a key brings it back.
    EXPECT_FALSE(d.Tick(0));
    EXPECT_FALSE(d.Tick(kBlinkMs - 1));
    EXPECT_TRUE(d.Tick(kBlinkMs));
    d.Draw(s, left, top);
    EXPECT_EQ(s.Pixel(caretX, midY), Module1::RGB(0, 0, 0));
    // A key makes the caret show again at once and marks the dialog dirty, so the following Draw
    // brings back the glyph colour.
    d.Key(DialogKey::End);
    EXPECT_TRUE(d.Dirty());
    d.Draw(s, left, top);
    EXPECT_EQ(s.Pixel(caretX, midY), glyph);

    // Half off the surface, it is clipped rather than written out of bounds.
    d.Draw(s, 200, 350);
}

}  // namespace

// Reading the area-select answer and choosing the first area from it.
#include <gtest/gtest.h>

#include <string>

#include "flow/flow.h"
#include "rules/world_state.h"
#include "testing/flow_fixture.h"

namespace {

using Module1::ReadAnswerNumber;

// One answer, the number expected from it, and whether it should be reported as out of range; the
// value is only compared when it is in range.
struct NumberCase {
    std::string text;
    double value;
    bool outOfRange;
};

class ReadAnswer : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ReadAnswer, ReadsTheLongestLeadingNumber) {
    const NumberCase& c = GetParam();
    // Starting from the opposite of the expected flag means the check fails unless
    // ReadAnswerNumber sets the flag.
    bool outOfRange = !c.outOfRange;  // must be written either way
    const double value = ReadAnswerNumber(c.text, outOfRange);
    EXPECT_EQ(outOfRange, c.outOfRange) << '"' << c.text << '"';
    if (!c.outOfRange) {
        EXPECT_DOUBLE_EQ(value, c.value) << '"' << c.text << '"';
    }
}

// The cases show that blanks are skipped anywhere in a number, so " \t1\n2 . 5 " reads 12.5, and
// that reading stops at the first character that cannot extend the number. &H and &O read hex and
// octal, but not after a sign. A value past the double range is flagged, while an underflow reads
// as 0.
INSTANTIATE_TEST_SUITE_P(
    Answers, ReadAnswer,
    ::testing::Values(
        NumberCase{"", 0, false}, NumberCase{"17", 17, false}, NumberCase{"12AB", 12, false},
        NumberCase{"1 2", 12, false}, NumberCase{" \t1\n2 . 5 ", 12.5, false},
        NumberCase{"ABC", 0, false}, NumberCase{"-3", -3, false}, NumberCase{"+7", 7, false},
        NumberCase{"-", 0, false}, NumberCase{"+", 0, false}, NumberCase{".", 0, false},
        NumberCase{".5", 0.5, false}, NumberCase{"5.", 5, false}, NumberCase{"1.2.3", 1.2, false},
        NumberCase{"2.5e1", 25, false}, NumberCase{"4E-1", 0.4, false}, NumberCase{"3e+1x", 30, false},
        NumberCase{"3e", 3, false}, NumberCase{"3e-", 3, false}, NumberCase{"3 E 1", 30, false},
        NumberCase{"&H1F", 31, false}, NumberCase{"&hff", 255, false}, NumberCase{"&H", 0, false},
        NumberCase{"&H1G", 1, false}, NumberCase{"&O17", 15, false}, NumberCase{"&o78", 7, false},
        NumberCase{" & H 2 8", 40, false}, NumberCase{"&17", 0, false}, NumberCase{"-&H5", 0, false},
        NumberCase{"1e308", 1e308, false}, NumberCase{"1e309", 0, true},
        NumberCase{"-1e400", 0, true}, NumberCase{"1e-400", 0, false},
        NumberCase{"0.0000000000000000000000000000001e-300", 0, false},
        NumberCase{std::string(400, '9'), 0, true},
        NumberCase{"1e99999999999999999999999", 0, true},
        NumberCase{"&H" + std::string(300, 'F'), 0, true},
        NumberCase{std::string(5000, '0') + "7", 7, false}));

using FlowTest::ScriptedGame;

class AskArea : public ScriptedGame {
protected:
    Module1::Int Ask(const std::string& answer) {
        host.QueueAnswer(answer);
        // Setting 33 first shows that every answer, even an empty one, writes AreaNo.
        Module1::AreaNo = 33;  // whatever it held before
        Module1::AskAreaNumber();
        return Module1::AreaNo;
    }
};

TEST_F(AskArea, OpensTheDialogWithItsPromptTitleAndDefault) {
    Ask("5");
    EXPECT_TRUE(Logged("input AREA SELECT: INPUT AREA NUMBER (0-40) [0]"));
}

// Values above 40 give 0 before any rounding, so 40.5 is 0 while 39.5 rounds up to 40. Halves go
// to the even neighbour (2.5 to 2, 3.5 to 4, 0.5 to 0). Negatives, hex 29 (41) and an overflow
// also give 0.
TEST_F(AskArea, TurnsEveryAnswerIntoAnAreaFrom0To40) {
    const struct {
        std::string answer;
        int area;
    } cases[] = {
        {"", 0},    {"0", 0},    {"17", 17},  {"40", 40},    {"41", 0},     {"40.5", 0},
        {"39.5", 40}, {"2.5", 2}, {"3.5", 4},  {"0.5", 0},    {"12AB", 12},  {"0.4", 0},
        {"0.6", 1}, {"1 2", 12}, {"LETTERS", 0}, {"-3", 0},  {"-0", 0},     {"&H1F", 31},
        {"&O50", 40}, {"&H29", 0}, {"4e1", 40},  {"1e309", 0}, {"-", 0},    {"   ", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Ask(c.answer), c.area) << '"' << c.answer << '"';
}

// The code must match exactly: lower case, its first seven characters, an extra letter or a
// leading blank all give 0.
TEST_F(AskArea, TheSecretCodeExactlyOpensArea50) {
    const std::string code = Module1::SecretCode;
    std::string lower = code;
    for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(Ask(code), 50);
    EXPECT_EQ(Ask(lower), 0);
    EXPECT_EQ(Ask(code.substr(0, 7)), 0);
    EXPECT_EQ(Ask(code + "X"), 0);
    EXPECT_EQ(Ask(" " + code), 0);
}

// A million sevens overflow to 0, a number followed by a million letters still reads 25, and a
// million blanks read as 0.
TEST_F(AskArea, AHugePasteIsReadSafely) {
    EXPECT_EQ(Ask(std::string(1 << 20, '7')), 0);
    EXPECT_EQ(Ask("25" + std::string(1 << 20, 'x')), 25);
    EXPECT_EQ(Ask(std::string(1 << 20, ' ')), 0);
}

}  // namespace

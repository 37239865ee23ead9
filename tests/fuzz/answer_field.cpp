// The area-select answer field and the reading of its answer: any edits, any pasted bytes,
// and the field still holds at most its limit of characters, whole UTF-8, no control
// characters, with the caret and anchor inside it; the number reading takes anything.
#include <cstdint>
#include <string>

#include "flow/flow.h"
#include "platform/dialog/answer_field.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool WholeUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n;
    }
    return true;
}

size_t Characters(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c >> 6) != 2;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each byte is an edit; an insert takes the next bytes, as many as the byte says.
    dialog::AnswerField field("0");
    for (size_t i = 0; i < size; ++i) {
        const uint8_t op = data[i];
        const bool extend = op & 8;
        switch (op & 7) {
            case 0: {
                const size_t n = std::min<size_t>(op >> 3, size - i - 1);
                field.Insert(std::string(reinterpret_cast<const char*>(data + i + 1), n));
                i += n;
                break;
            }
            case 1: field.Backspace(); break;
            case 2: field.Delete(); break;
            case 3: (op & 16) ? field.Left(extend) : field.Right(extend); break;
            case 4: (op & 16) ? field.Home(extend) : field.End(extend); break;
            case 5: field.SelectAll(); break;
            case 6: field.SetCaret(op >> 4, extend); break;
            case 7: field.Step((op & 16) ? 1 : -1, 0, 40); break;
        }
        const std::string& text = field.Text();
        FUZZ_CHECK(WholeUtf8(text));
        FUZZ_CHECK(Characters(text) <= dialog::AnswerField::kMaxChars);
        for (unsigned char c : text) FUZZ_CHECK(c >= 0x20 && c != 0x7F);
        FUZZ_CHECK(field.Caret() <= text.size() && field.Anchor() <= text.size());
    }
    bool outOfRange = false;
    Module1::ReadAnswerNumber(field.Text(), outOfRange);
    Module1::ReadAnswerNumber(std::string(reinterpret_cast<const char*>(data), size), outOfRange);
    return 0;
}

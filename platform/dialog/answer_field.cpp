// The answer field's editing: UTF-8 aware, capped, and clean of control characters.
#include "platform/dialog/answer_field.h"

#include <algorithm>

#include "platform/text_controls.h"

namespace dialog {

namespace {

// A UTF-8 continuation byte has the bit pattern 10xxxxxx; every other byte starts a character.
bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Counting only the bytes that start a character gives characters rather than bytes, which is what
// kMaxChars limits.
size_t CountChars(const std::string& s, size_t from, size_t to) {
    size_t n = 0;
    for (size_t i = from; i < to; ++i) n += IsContinuation(static_cast<unsigned char>(s[i])) ? 0 : 1;
    return n;
}

// Appends at most room clean characters of in to out.
void AppendClean(const std::string& in, size_t room, std::string& out) {
    size_t i = 0;
    while (i < in.size() && room > 0) {
        const auto b = static_cast<unsigned char>(in[i]);
        // The lead byte gives the sequence length: 0xxxxxxx one byte, 110xxxxx two, 1110xxxx
        // three, 11110xxx four; any other byte, a stray continuation byte included, gets 0 and is
        // skipped.
        const size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        bool whole = len > 0 && i + len <= in.size();
        for (size_t k = 1; whole && k < len; ++k) whole = IsContinuation(static_cast<unsigned char>(in[i + k]));
        // A bad lead byte or a sequence cut short drops only that one byte, and the scan resumes
        // at the next, so a broken character costs no more than itself.
        if (!whole) {
            ++i;
            continue;
        }
        // A tab becomes a blank and uses room like any other character.
        if (b == '\t') {
            out += ' ';
            --room;
        } else if (!M_Function::IsControlCharacter(in, i, len)) {
            out.append(in, i, len);
            --room;
        }
        i += len;
    }
}

}  // namespace

AnswerField::AnswerField(const std::string& text) {
    AppendClean(text, kMaxChars, text_);
    SelectAll();
}

std::string AnswerField::Selected() const {
    const size_t from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
    return text_.substr(from, to - from);
}

void AnswerField::DeleteSelection() {
    const size_t from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
    text_.erase(from, to - from);
    caret_ = anchor_ = from;
}

void AnswerField::Insert(const std::string& typed) {
    DeleteSelection();
    std::string clean;
    // The selection is removed first so that its characters free room; 64 characters with 10
    // selected leave room for 10 typed ones. The min keeps the subtraction from wrapping below
    // zero.
    AppendClean(typed, kMaxChars - std::min(kMaxChars, CountChars(text_, 0, text_.size())), clean);
    text_.insert(caret_, clean);
    // caret_ is a byte offset, so it moves by the bytes inserted and lands just after the new
    // text.
    caret_ += clean.size();
    anchor_ = caret_;
}

size_t AnswerField::Prev(size_t pos) const {
    if (pos == 0) return 0;
    --pos;
    while (pos > 0 && IsContinuation(static_cast<unsigned char>(text_[pos]))) --pos;
    return pos;
}

size_t AnswerField::Next(size_t pos) const {
    if (pos >= text_.size()) return text_.size();
    ++pos;
    while (pos < text_.size() && IsContinuation(static_cast<unsigned char>(text_[pos]))) ++pos;
    return pos;
}

void AnswerField::Backspace() {
    // Without a selection the character before the caret is selected, so one deletion path serves
    // both cases; at the start anchor equals caret and nothing is erased.
    if (!HasSelection()) anchor_ = Prev(caret_);
    DeleteSelection();
}

void AnswerField::Delete() {
    if (!HasSelection()) anchor_ = Next(caret_);
    DeleteSelection();
}

void AnswerField::Left(bool extend) {
    // Without extend, a selection collapses to its start, as in every text field.
    SetCaret(HasSelection() && !extend ? std::min(caret_, anchor_) : Prev(caret_), extend);
}

void AnswerField::Right(bool extend) {
    // Without extend, a selection collapses to its end.
    SetCaret(HasSelection() && !extend ? std::max(caret_, anchor_) : Next(caret_), extend);
}

void AnswerField::Home(bool extend) { SetCaret(0, extend); }
void AnswerField::End(bool extend) { SetCaret(text_.size(), extend); }

void AnswerField::SelectAll() {
    anchor_ = 0;
    caret_ = text_.size();
}

void AnswerField::SetCaret(size_t pos, bool extend) {
    // Positions past the end clamp to it; a position inside a multi-byte character moves back to
    // that character's lead byte.
    pos = std::min(pos, text_.size());
    while (pos > 0 && pos < text_.size() && IsContinuation(static_cast<unsigned char>(text_[pos]))) --pos;
    caret_ = pos;
    if (!extend) anchor_ = pos;
}

void AnswerField::Step(int delta, int lo, int hi) {
    size_t i = 0;
    while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t')) ++i;
    long long n = 0;
    // Digits stop being read once n exceeds hi, which bounds n and keeps a long digit string from
    // overflowing; "123" with hi 40 reads 123, and a step of +1 clamps it to 40. Any non-digit
    // ends the number, and no leading digits read as 0.
    for (; i < text_.size() && text_[i] >= '0' && text_[i] <= '9' && n <= hi; ++i) n = n * 10 + (text_[i] - '0');
    n = std::clamp<long long>(n + delta, lo, hi);
    text_ = std::to_string(n);
    SelectAll();
}

}  // namespace dialog

#pragma once
// The area-select dialog's answer field: editing only, with no window, drawing or events,
// so every host's dialog edits the same way and the rules are tested alone.
#include <cstddef>
#include <string>

namespace dialog {

// One line of text with a caret and a selection (from the anchor to the caret), all byte
// offsets on UTF-8 character boundaries. It never holds more than kMaxChars characters,
// nor control characters: a paste of any size or content is cut and cleaned, never refused.
class AnswerField {
public:
    static constexpr size_t kMaxChars = 64;

    // Starts with the whole text selected, so typing replaces it.
    explicit AnswerField(const std::string& text);

    const std::string& Text() const { return text_; }
    size_t Caret() const { return caret_; }
    size_t Anchor() const { return anchor_; }
    bool HasSelection() const { return caret_ != anchor_; }
    std::string Selected() const;

    // Replaces the selection with what was typed or pasted: tabs become blanks, line breaks
    // and other control characters and broken UTF-8 are dropped, and only as many
    // characters as still fit are kept.
    void Insert(const std::string& typed);
    void Backspace();
    void Delete();
    // Caret moves; with extend the selection grows from its anchor instead of collapsing.
    void Left(bool extend);
    void Right(bool extend);
    void Home(bool extend);
    void End(bool extend);
    void SelectAll();
    void SetCaret(size_t pos, bool extend);  // pos snaps back to a character boundary
    // The whole number the text starts with (blanks skipped; none reads as 0), moved by
    // delta and held within lo..hi, replaces the text, all of it selected.
    void Step(int delta, int lo, int hi);

private:
    void DeleteSelection();
    size_t Prev(size_t pos) const;
    size_t Next(size_t pos) const;

    std::string text_;
    size_t caret_ = 0;
    size_t anchor_ = 0;
};

}  // namespace dialog

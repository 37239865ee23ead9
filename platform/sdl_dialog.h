#pragma once
// The area-select dialog of the SDL host (SdlHost::InputBox): its layout, and the answer
// field's editing rules, kept apart from drawing and events so they can be checked alone.
#include <cstddef>
#include <string>

namespace M_Function {

// Where things are in the dialog's client area, in pixels.
struct DialogBox {
    int x, y, w, h;
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};
namespace DialogLayout {
constexpr int kWidth = 240;
constexpr int kHeight = 106;
constexpr int kTextPoints = 10;
constexpr int kMargin = 12;
constexpr DialogBox kField{kMargin, 34, kWidth - 2 * kMargin, 22};
constexpr DialogBox kOk{kWidth - kMargin - 2 * 72 - 8, 70, 72, 24};
constexpr DialogBox kCancel{kWidth - kMargin - 72, 70, 72, 24};
}  // namespace DialogLayout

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

private:
    void DeleteSelection();
    size_t Prev(size_t pos) const;
    size_t Next(size_t pos) const;

    std::string text_;
    size_t caret_ = 0;
    size_t anchor_ = 0;
};

}  // namespace M_Function

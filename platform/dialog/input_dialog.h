#pragma once
// The area-select dialog as any host shows it: a panel with a prompt, the answer field,
// OK and Cancel, drawn onto a surface, and its answers to keys, typing, the pointer and
// a gamepad. No window system here: the SDL host puts the panel in a window of its own
// or over the game's picture; another host may put it anywhere.
#include <cstdint>
#include <string>

#include "platform/dialog/answer_field.h"
#include "platform/host.h"
#include "platform/image.h"

namespace dialog {

// A rectangle of the panel, in pixels from its top left.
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
// The panel's place in the middle of a picture w x h, where a host draws it over the game.
constexpr DialogBox CentredIn(int w, int h) { return {(w - kWidth) / 2, (h - kHeight) / 2, kWidth, kHeight}; }
constexpr double kBlinkMs = 530;
// The numbers a gamepad steps through.
constexpr int kStepLowest = 0;
constexpr int kStepHighest = 40;
}  // namespace DialogLayout

// What a key, a button or a click asks of the dialog.
enum class DialogKey { Ok, Cancel, Backspace, Delete, Left, Right, Home, End, SelectAll, Up, Down };
enum class DialogOutcome { Open, Ok, Cancel };

class InputDialog {
public:
    InputDialog(std::string prompt, const std::string& defaultAnswer, M_Function::TextRasteriser& font);

    DialogOutcome Outcome() const { return outcome_; }
    const AnswerField& Field() const { return field_; }
    AnswerField& Field() { return field_; }

    // shift extends the selection with the caret keys.
    void Key(DialogKey key, bool shift = false);
    void Type(const std::string& text);
    // Pointer at panel coordinates; clicks counts a double click as 2.
    void PointerDown(int x, int y, int clicks, bool shift);
    void PointerMove(int x, int y);
    void PointerUp(int x, int y);
    void PointerLeft();

    // The caret blinks on the host's clock; true when the picture changed.
    bool Tick(double nowMs);
    double NextBlink() const { return blinkDue_; }
    // The last change not yet drawn.
    bool Dirty() const { return dirty_; }

    // Draws the panel onto dst with its top left at (left, top), clipped to dst.
    void Draw(M_Function::Image& dst, int left, int top);
    // out becomes the game's picture with the panel in its middle; the picture stays as it is.
    void DrawOver(const M_Function::Image& picture, M_Function::Image& out);

private:
    enum class Button { None, Ok, Cancel };
    void Changed();
    size_t CaretAt(int x);
    int TextWidth(const std::string& text);
    int LineHeight();
    void DrawText(M_Function::Image& s, const std::string& text, int x, int y, uint32_t colour, const DialogBox& clip);
    void DrawButton(M_Function::Image& s, int left, int top, const DialogBox& b, const char* label, Button which);
    static Button ButtonAt(int x, int y);

    std::string prompt_;
    M_Function::TextRasteriser& font_;
    AnswerField field_;
    DialogOutcome outcome_ = DialogOutcome::Open;
    Button hover_ = Button::None;
    Button pressed_ = Button::None;
    bool dragging_ = false;
    bool caretOn_ = true;
    bool dirty_ = true;
    double blinkDue_ = -1;  // set by the first Tick
    int scroll_ = 0;        // pixels of the answer scrolled off to the left
};

}  // namespace dialog

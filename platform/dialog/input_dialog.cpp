// The area-select dialog's panel: drawing and input, the same for every host.
#include "platform/dialog/input_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace dialog {

namespace {

using namespace DialogLayout;

constexpr uint32_t kPanel = M_Function::RGB(10, 18, 64);
constexpr uint32_t kBevelLight = M_Function::RGB(85, 255, 255);  // the game's cyan
constexpr uint32_t kBevelDark = M_Function::RGB(4, 6, 24);
constexpr uint32_t kWhite = M_Function::RGB(255, 255, 255);
constexpr uint32_t kYellow = M_Function::RGB(255, 255, 85);
constexpr uint32_t kFieldBack = M_Function::RGB(0, 0, 0);
constexpr uint32_t kSelection = M_Function::RGB(40, 80, 200);
constexpr uint32_t kButtonHover = M_Function::RGB(24, 44, 120);
constexpr uint32_t kButtonDown = M_Function::RGB(40, 150, 170);

// Layout boxes are relative to the panel; this shifts one to where the panel sits on the surface.
DialogBox Moved(const DialogBox& b, int left, int top) { return {b.x + left, b.y + top, b.w, b.h}; }

// Draws a one-pixel border with the top and left edges in topLeft and the bottom and right edges
// in bottomRight; light over dark looks raised, the reverse sunken.
void Frame(M_Function::Image& s, const DialogBox& b, uint32_t topLeft, uint32_t bottomRight) {
    M_Function::FillBox(s, b.x, b.y, b.x + b.w, b.y + 1, topLeft);
    M_Function::FillBox(s, b.x, b.y, b.x + 1, b.y + b.h, topLeft);
    M_Function::FillBox(s, b.x, b.y + b.h - 1, b.x + b.w, b.y + b.h, bottomRight);
    M_Function::FillBox(s, b.x + b.w - 1, b.y, b.x + b.w, b.y + b.h, bottomRight);
}

}  // namespace

InputDialog::InputDialog(std::string prompt, const std::string& defaultAnswer, M_Function::TextRasteriser& font)
    : prompt_(std::move(prompt)), font_(font), field_(defaultAnswer) {}

// Any edit shows the caret at once and restarts its blink, so it is not hidden in the middle of
// typing.
void InputDialog::Changed() {
    dirty_ = true;
    caretOn_ = true;
    blinkDue_ = -1;  // restart the blink at the next tick
}

void InputDialog::Key(DialogKey key, bool shift) {
    switch (key) {
        case DialogKey::Ok: outcome_ = DialogOutcome::Ok; break;
        case DialogKey::Cancel: outcome_ = DialogOutcome::Cancel; break;
        case DialogKey::Backspace: field_.Backspace(); break;
        case DialogKey::Delete: field_.Delete(); break;
        case DialogKey::Left: field_.Left(shift); break;
        case DialogKey::Right: field_.Right(shift); break;
        case DialogKey::Home: field_.Home(shift); break;
        case DialogKey::End: field_.End(shift); break;
        case DialogKey::SelectAll: field_.SelectAll(); break;
        case DialogKey::Up: field_.Step(1, kStepLowest, kStepHighest); break;
        case DialogKey::Down: field_.Step(-1, kStepLowest, kStepHighest); break;
    }
    // Every key, even one that changes nothing, redraws and restarts the blink.
    Changed();
}

void InputDialog::Type(const std::string& text) {
    field_.Insert(text);
    Changed();
}

InputDialog::Button InputDialog::ButtonAt(int x, int y) {
    if (kOk.Contains(x, y)) return Button::Ok;
    if (kCancel.Contains(x, y)) return Button::Cancel;
    return Button::None;
}

void InputDialog::PointerDown(int x, int y, int clicks, bool shift) {
    if (kField.Contains(x, y)) {
        // A double click selects the whole answer; a single click places the caret, extending from
        // the anchor with shift, and starts a drag.
        if (clicks >= 2) {
            field_.SelectAll();
        } else {
            field_.SetCaret(CaretAt(x), shift);
            dragging_ = true;
        }
    }
    // Both take the button under the pointer, or None outside both, so a press in the field arms
    // no button.
    pressed_ = hover_ = ButtonAt(x, y);
    Changed();
}

void InputDialog::PointerMove(int x, int y) {
    const Button over = ButtonAt(x, y);
    // Only a change of hovered button needs a redraw; plain moves across the panel draw nothing.
    if (over != hover_) dirty_ = true;
    hover_ = over;
    if (dragging_) {
        // While dragging, the anchor stays where the press put it and only the caret follows the
        // pointer.
        field_.SetCaret(CaretAt(x), true);
        Changed();
    }
}

void InputDialog::PointerUp(int x, int y) {
    dragging_ = false;
    // A button acts when the pointer is let go over the one it went down on.
    if (pressed_ != Button::None && pressed_ == ButtonAt(x, y))
        outcome_ = pressed_ == Button::Ok ? DialogOutcome::Ok : DialogOutcome::Cancel;
    pressed_ = Button::None;
    // Always dirty, since a button drawn pressed must be drawn up again.
    dirty_ = true;
}

void InputDialog::PointerLeft() {
    hover_ = Button::None;
    dirty_ = true;
}

// The first call only schedules a toggle kBlinkMs ahead: a first call at 1000 sets 1530, and a
// call at 1530 hides the caret and schedules 2060.
bool InputDialog::Tick(double nowMs) {
    if (blinkDue_ < 0) blinkDue_ = nowMs + kBlinkMs;
    if (nowMs < blinkDue_) return false;
    caretOn_ = !caretOn_;
    blinkDue_ = nowMs + kBlinkMs;
    dirty_ = true;
    return true;
}

int InputDialog::TextWidth(const std::string& text) {
    M_Function::TextMask mask;
    // Empty text or a failed rasterisation measures 0, so the caret and selection arithmetic still
    // works.
    return text.empty() || !font_.Raster(text, kTextPoints, mask) ? 0 : mask.width;
}

int InputDialog::LineHeight() {
    M_Function::TextMask mask;
    // The height of one digit stands for the line height; 12 is used if the font gives nothing.
    return font_.Raster("0", kTextPoints, mask) ? mask.height : 12;
}

// The character boundary nearest to a click at panel x.
size_t InputDialog::CaretAt(int x) {
    const std::string& text = field_.Text();
    // Turns the click into an offset from the text's first pixel: the inner area starts 3 px into
    // the field, and scroll_ adds back the part scrolled away. A click at panel x 40 with no
    // scroll gives 12 + 3 subtracted, so 25.
    const int target = x - (kField.x + 3) + scroll_;
    size_t best = 0;
    int bestDistance = std::abs(target);
    // Each boundary's prefix is rasterised to measure it, and offsets inside a multi-byte
    // character are skipped; the strict comparison keeps the earlier boundary on a tie.
    for (size_t i = 1; i <= text.size(); ++i) {
        if (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        const int d = std::abs(TextWidth(text.substr(0, i)) - target);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// Glyph pixels of text at (x, y) in colour, only inside clip and dst.
void InputDialog::DrawText(M_Function::Image& s, const std::string& text, int x, int y, uint32_t colour,
                           const DialogBox& clip) {
    M_Function::TextMask mask;
    if (text.empty() || !font_.Raster(text, kTextPoints, mask)) return;
    const DialogBox surface{0, 0, s.width, s.height};
    for (int my = 0; my < mask.height; ++my)
        for (int mx = 0; mx < mask.width; ++mx)
            if (mask.on[size_t(my) * size_t(mask.width) + size_t(mx)] && clip.Contains(x + mx, y + my) &&
                surface.Contains(x + mx, y + my))
                s.pixels[size_t(y + my) * size_t(s.width) + size_t(x + mx)] = colour;
}

void InputDialog::DrawButton(M_Function::Image& s, int left, int top, const DialogBox& box, const char* label,
                             Button which) {
    const DialogBox b = Moved(box, left, top);
    // A button shows pressed only while the pointer is still over it, matching PointerUp, where a
    // release elsewhere does nothing.
    const bool hover = hover_ == which, down = pressed_ == which && hover;
    M_Function::FillBox(s, b.x, b.y, b.x + b.w, b.y + b.h, down ? kButtonDown : hover ? kButtonHover : kPanel);
    Frame(s, b, down ? kBevelDark : kWhite, down ? kWhite : kBevelLight);
    // The label is centred in the box; a 72-pixel button with a 20-pixel label starts it 26 px in.
    DrawText(s, label, b.x + (b.w - TextWidth(label)) / 2, b.y + (b.h - LineHeight()) / 2, kWhite, b);
}

void InputDialog::Draw(M_Function::Image& s, int left, int top) {
    const DialogBox all{left, top, kWidth, kHeight};
    M_Function::FillBox(s, all.x, all.y, all.x + all.w, all.y + all.h, kPanel);
    Frame(s, all, kBevelLight, kBevelDark);
    DrawText(s, prompt_, left + kMargin, top + 12, kWhite, all);

    // The field: scrolled so the caret stays in view.
    const DialogBox field = Moved(kField, left, top);
    // The text area sits 3 px in from the sides and 2 px from the top and bottom, inside the
    // bevel.
    const DialogBox inner{field.x + 3, field.y + 2, field.w - 6, field.h - 4};
    M_Function::FillBox(s, field.x, field.y, field.x + field.w, field.y + field.h, kFieldBack);
    Frame(s, field, kBevelDark, kBevelLight);
    const std::string& text = field_.Text();
    const int caretX = TextWidth(text.substr(0, field_.Caret()));
    // Keeps the caret in view: scroll_ stays between caretX - inner.w + 1 and caretX. inner.w is
    // 210, so a caret at 300 with scroll 0 moves scroll_ to 91 and the caret to the last column.
    scroll_ = std::clamp(scroll_, std::max(0, caretX - inner.w + 1), caretX);
    // After a deletion this pulls the scroll back so that no empty space follows the text; the
    // text is at least caretX wide, so the caret stays in view.
    scroll_ = std::min(scroll_, std::max(0, TextWidth(text) - inner.w + 1));
    const int x0 = inner.x - scroll_, ty = inner.y + (inner.h - LineHeight()) / 2;
    if (field_.HasSelection()) {
        const size_t from = std::min(field_.Caret(), field_.Anchor());
        const size_t to = std::max(field_.Caret(), field_.Anchor());
        const int sx1 = std::max(inner.x, x0 + TextWidth(text.substr(0, from)));
        const int sx2 = std::min(inner.x + inner.w, x0 + TextWidth(text.substr(0, to)));
        M_Function::FillBox(s, sx1, inner.y, sx2, inner.y + inner.h, kSelection);
        // The text is drawn twice, in yellow over the whole area and then in white clipped to the
        // selected span, so selected glyphs stay readable on the selection colour.
        DrawText(s, text, x0, ty, kYellow, inner);
        DrawText(s, text, x0, ty, kWhite, DialogBox{sx1, inner.y, sx2 - sx1, inner.h});
    } else {
        DrawText(s, text, x0, ty, kYellow, inner);
    }
    // The caret is 1 px wide and inset 1 px from the top and bottom of the text area.
    if (caretOn_) M_Function::FillBox(s, x0 + caretX, inner.y + 1, x0 + caretX + 1, inner.y + inner.h - 1, kYellow);

    DrawButton(s, left, top, kOk, "OK", Button::Ok);
    DrawButton(s, left, top, kCancel, "Cancel", Button::Cancel);
    // Cleared only after a full draw, so Dirty reports any change since the last one.
    dirty_ = false;
}

void InputDialog::DrawOver(const M_Function::Image& picture, M_Function::Image& out) {
    const DialogBox at = DialogLayout::CentredIn(picture.width, picture.height);
    // out takes a copy of the picture, so the picture itself is left as it is; on a 640x480
    // picture the panel's top left is (200, 187).
    out = picture;
    Draw(out, at.x, at.y);
}

}  // namespace dialog

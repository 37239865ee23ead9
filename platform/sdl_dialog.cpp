// The area-select dialog on the SDL host: a small modal window of our own drawing with a
// prompt, an answer field, OK and Cancel. While it is open the game window still repaints,
// its timer still ticks and its close box still ends the program.
#include "platform/sdl_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/sdl_font.h"
#include "platform/sdl_host.h"

namespace M_Function {

namespace {

// Continuation bytes match 10xxxxxx, so a position at one lies inside a character rather than on a
// boundary.
bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Counts characters in the bytes [from, to) by counting every byte that is not a continuation. For
// example, "é1" (C3 A9 31) gives 2.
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
        // Sequence length read from the lead byte: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and
        // 11110xxx is 4. A stray continuation byte or a higher lead gets 0 and is skipped.
        const size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // A sequence counts only if it fits in in and every byte after its lead is a continuation.
        // Otherwise only the lead byte is dropped, and the scan resumes at the next byte.
        bool whole = len > 0 && i + len <= in.size();
        for (size_t k = 1; whole && k < len; ++k) whole = IsContinuation(static_cast<unsigned char>(in[i + k]));
        if (!whole) {
            ++i;
            continue;
        }
        // c0 covers the ASCII controls (newline included) and DEL. c1 covers U+0080 to U+009F,
        // which are encoded as C2 80 to C2 9F.
        const bool c0 = len == 1 && (b < 0x20 || b == 0x7F);
        const bool c1 = len == 2 && b == 0xC2 && static_cast<unsigned char>(in[i + 1]) < 0xA0;
        // Tab is tested before the control check would drop it. It becomes one blank and uses one
        // unit of room, and room counts characters, not bytes.
        if (b == '\t') {
            out += ' ';
            --room;
        } else if (!c0 && !c1) {
            out.append(in, i, len);
            --room;
        }
        // Dropped characters advance i without using room, so the limit applies only to what is
        // kept.
        i += len;
    }
}

}  // namespace

// The starting text is capped too: a default of 70 characters keeps its first 64.
AnswerField::AnswerField(const std::string& text) {
    AppendClean(text, kMaxChars, text_);
    SelectAll();
}

std::string AnswerField::Selected() const {
    // The caret may sit on either side of the anchor, so min and max give the byte range.
    const size_t from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
    return text_.substr(from, to - from);
}

void AnswerField::DeleteSelection() {
    const size_t from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
    text_.erase(from, to - from);
    // Both ends collapse to the start of the removed range, leaving no selection.
    caret_ = anchor_ = from;
}

void AnswerField::Insert(const std::string& typed) {
    DeleteSelection();
    std::string clean;
    // Room is kMaxChars minus the characters left once the selection is gone, and std::min keeps
    // the unsigned subtraction from wrapping. Example: with 60 characters, 2 of them selected,
    // pasting "abcdefgh" leaves 58, so room is 6 and "abcdef" goes in.
    AppendClean(typed, kMaxChars - std::min(kMaxChars, CountChars(text_, 0, text_.size())), clean);
    text_.insert(caret_, clean);
    // The caret moves by the bytes inserted, which keeps it on a boundary.
    caret_ += clean.size();
    anchor_ = caret_;
}

size_t AnswerField::Prev(size_t pos) const {
    if (pos == 0) return 0;
    // Steps back one byte, then over continuation bytes to the previous character's lead byte,
    // stopping at 0.
    --pos;
    while (pos > 0 && IsContinuation(static_cast<unsigned char>(text_[pos]))) --pos;
    return pos;
}

size_t AnswerField::Next(size_t pos) const {
    if (pos >= text_.size()) return text_.size();
    // Steps past the lead byte and then over continuation bytes, landing on the next boundary or
    // at the end.
    ++pos;
    while (pos < text_.size() && IsContinuation(static_cast<unsigned char>(text_[pos]))) ++pos;
    return pos;
}

void AnswerField::Backspace() {
    // With no selection, the character before the caret becomes the selection, so one erase path
    // serves both cases. At position 0, Prev returns 0 and nothing is erased.
    if (!HasSelection()) anchor_ = Prev(caret_);
    DeleteSelection();
}

void AnswerField::Delete() {
    // As in Backspace, but the character after the caret is taken. At the end, Next returns the
    // size and nothing is erased.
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
    pos = std::min(pos, text_.size());
    while (pos > 0 && pos < text_.size() && IsContinuation(static_cast<unsigned char>(text_[pos]))) --pos;
    caret_ = pos;
    // With extend the anchor stays, so the selection spans from the old anchor to the new caret.
    if (!extend) anchor_ = pos;
}

namespace {

using namespace DialogLayout;

// Packs a colour as 0x00RRGGBB, the layout the SDL_PIXELFORMAT_RGB888 streaming texture takes.
constexpr uint32_t RGB(int r, int g, int b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

constexpr uint32_t kPanel = RGB(10, 18, 64);
constexpr uint32_t kBevelLight = RGB(85, 255, 255);  // the game's cyan
constexpr uint32_t kBevelDark = RGB(4, 6, 24);
constexpr uint32_t kWhite = RGB(255, 255, 255);
constexpr uint32_t kYellow = RGB(255, 255, 85);
constexpr uint32_t kFieldBack = RGB(0, 0, 0);
constexpr uint32_t kSelection = RGB(40, 80, 200);
constexpr uint32_t kButtonHover = RGB(24, 44, 120);
constexpr uint32_t kButtonDown = RGB(40, 150, 170);
// Half a blink period: the caret is shown for 530 ms, then hidden for 530 ms.
constexpr double kBlinkMs = 530;

// The dialog's window, renderer and picture; closed again however InputBox is left.
struct DialogWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    Image image;

    bool Open(const std::string& title, SDL_Window* owner) {
        window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                  SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR);
        if (!window) return false;
        if (owner) {
            int ox = 0, oy = 0, ow = 0, oh = 0;
            SDL_GetWindowPosition(owner, &ox, &oy);
            SDL_GetWindowSize(owner, &ow, &oh);
            // Centres the dialog on its owner. For an owner at (100, 50) sized 640x400, the dialog
            // goes to (100 + 200, 50 + 147).
            SDL_SetWindowPosition(window, ox + (ow - kWidth) / 2, oy + (oh - kHeight) / 2);
        }
        renderer = SDL_CreateRenderer(window, -1, 0);
        // Falls back to the software renderer when the default one cannot be created.
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        // Whatever was already created stays in the members and is released by Close through the
        // destructor.
        if (!renderer) return false;
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
        if (!texture) return false;
        image.width = kWidth;
        image.height = kHeight;
        image.pixels.assign(size_t(kWidth) * kHeight, 0);
        // The window stays hidden until it is positioned and every resource exists.
        SDL_ShowWindow(window);
        if (owner) SDL_SetWindowModalFor(window, owner);
        SDL_RaiseWindow(window);
        SDL_SetWindowInputFocus(window);
        return true;
    }
    ~DialogWindow() { Close(); }
    void Close() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        texture = nullptr;
        renderer = nullptr;
        window = nullptr;
    }
    void Present() {
        // The pitch is kWidth * 4 because each pixel is one 32-bit value and rows are packed.
        SDL_UpdateTexture(texture, nullptr, image.pixels.data(), kWidth * 4);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }
};

// A filled box from (x1, y1) up to but not including (x2, y2), clipped.
void FillBox(Image& s, int x1, int y1, int x2, int y2, uint32_t rgb) {
    // Clips to the image. When x1 >= x2 or y1 >= y2 the loops draw nothing.
    x1 = std::max(x1, 0), y1 = std::max(y1, 0);
    x2 = std::min(x2, s.width), y2 = std::min(y2, s.height);
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) s.pixels[size_t(y) * size_t(s.width) + size_t(x)] = rgb;
}

void Frame(Image& s, const DialogBox& b, uint32_t topLeft, uint32_t bottomRight) {
    // The top and left edges take topLeft. The bottom and right edges are drawn afterwards, so the
    // two corners they share with the top and left edges take bottomRight.
    FillBox(s, b.x, b.y, b.x + b.w, b.y + 1, topLeft);
    FillBox(s, b.x, b.y, b.x + 1, b.y + b.h, topLeft);
    FillBox(s, b.x, b.y + b.h - 1, b.x + b.w, b.y + b.h, bottomRight);
    FillBox(s, b.x + b.w - 1, b.y, b.x + b.w, b.y + b.h, bottomRight);
}

// Glyph pixels of text at (x, y) in colour, only inside clip.
void DrawText(Image& s, SdlFont& font, const std::string& text, int x, int y, uint32_t colour,
              const DialogBox& clip) {
    TextMask mask;
    // Empty text, or text the font cannot raster, draws nothing.
    if (text.empty() || !font.Raster(text, kTextPoints, mask)) return;
    for (int my = 0; my < mask.height; ++my)
        for (int mx = 0; mx < mask.width; ++mx)
            if (mask.on[size_t(my) * size_t(mask.width) + size_t(mx)] && clip.Contains(x + mx, y + my))
                s.pixels[size_t(y + my) * size_t(s.width) + size_t(x + mx)] = colour;
}

int TextWidth(SdlFont& font, const std::string& text) {
    TextMask mask;
    // Width of the rastered text, or 0 for empty text or a failed raster.
    return text.empty() || !font.Raster(text, kTextPoints, mask) ? 0 : mask.width;
}

int LineHeight(SdlFont& font) {
    TextMask mask;
    // Uses the height of a rastered "0" as the line height, or 12 pixels if rastering fails.
    return font.Raster("0", kTextPoints, mask) ? mask.height : 12;
}

// What the dialog shows besides the field: which button the mouse is over or holds down.
enum class Button { None, Ok, Cancel };

struct DialogState {
    AnswerField field;
    Button hover = Button::None;
    Button pressed = Button::None;
    bool dragging = false;
    bool caretOn = true;
    int scroll = 0;  // pixels of the answer scrolled off to the left
};

void DrawButton(Image& s, SdlFont& font, const DialogBox& b, const char* label, bool hover, bool down) {
    FillBox(s, b.x, b.y, b.x + b.w, b.y + b.h, down ? kButtonDown : hover ? kButtonHover : kPanel);
    // A held button swaps its bevel colours so it looks sunk.
    Frame(s, b, down ? kBevelDark : kWhite, down ? kWhite : kBevelLight);
    const int th = LineHeight(font);
    // Centres the label. For example, a label 20 pixels wide in a 72-wide button starts 26 pixels
    // in.
    DrawText(s, font, label, b.x + (b.w - TextWidth(font, label)) / 2, b.y + (b.h - th) / 2, kWhite, b);
}

void DrawDialog(DialogWindow& dlg, SdlFont& font, const std::string& prompt, DialogState& st) {
    Image& s = dlg.image;
    const DialogBox all{0, 0, kWidth, kHeight};
    FillBox(s, 0, 0, kWidth, kHeight, kPanel);
    Frame(s, all, kBevelLight, kBevelDark);
    DrawText(s, font, prompt, kMargin, 12, kWhite, all);

    // The field: scrolled so the caret stays in view.
    const DialogBox inner{kField.x + 3, kField.y + 2, kField.w - 6, kField.h - 4};
    FillBox(s, kField.x, kField.y, kField.x + kField.w, kField.y + kField.h, kFieldBack);
    Frame(s, kField, kBevelDark, kBevelLight);
    const std::string& text = st.field.Text();
    const int caretX = TextWidth(font, text.substr(0, st.field.Caret()));
    // Scroll is kept between caretX - inner.w + 1, where the caret sits at the right edge, and
    // caretX, where it sits at the left. With inner.w 210, caretX 300 and scroll 0, scroll becomes
    // 91.
    st.scroll = std::clamp(st.scroll, std::max(0, caretX - inner.w + 1), caretX);
    // Scroll never goes past the point where the text's end meets the right edge, so deleting at
    // the end pulls the text back into view.
    st.scroll = std::min(st.scroll, std::max(0, TextWidth(font, text) - inner.w + 1));
    const int x0 = inner.x - st.scroll, ty = inner.y + (inner.h - LineHeight(font)) / 2;
    if (st.field.HasSelection()) {
        const size_t from = std::min(st.field.Caret(), st.field.Anchor());
        const size_t to = std::max(st.field.Caret(), st.field.Anchor());
        const int sx1 = std::max(inner.x, x0 + TextWidth(font, text.substr(0, from)));
        const int sx2 = std::min(inner.x + inner.w, x0 + TextWidth(font, text.substr(0, to)));
        FillBox(s, sx1, inner.y, sx2, inner.y + inner.h, kSelection);
        // The whole text is drawn yellow, then again in white clipped to the highlight, so the
        // selected glyphs show white.
        DrawText(s, font, text, x0, ty, kYellow, inner);
        DrawText(s, font, text, x0, ty, kWhite, DialogBox{sx1, inner.y, sx2 - sx1, inner.h});
    } else {
        DrawText(s, font, text, x0, ty, kYellow, inner);
    }
    // The caret is one pixel wide and one pixel short of the inner box at top and bottom.
    if (st.caretOn) FillBox(s, x0 + caretX, inner.y + 1, x0 + caretX + 1, inner.y + inner.h - 1, kYellow);

    // A button looks pressed only while the mouse is still over the button that was pressed, so
    // moving off lets it pop back up.
    DrawButton(s, font, kOk, "OK", st.hover == Button::Ok, st.pressed == Button::Ok && st.hover == Button::Ok);
    DrawButton(s, font, kCancel, "Cancel", st.hover == Button::Cancel,
               st.pressed == Button::Cancel && st.hover == Button::Cancel);
    dlg.Present();
}

// The character boundary nearest to a click at window x.
size_t CaretAt(SdlFont& font, const DialogState& st, int x) {
    const std::string& text = st.field.Text();
    // Converts the click to an offset into the unscrolled text.
    const int target = x - (kField.x + 3) + st.scroll;
    size_t best = 0;
    int bestDistance = std::abs(target);
    for (size_t i = 1; i <= text.size(); ++i) {
        // Skips positions inside a character. The end of the text is always tried.
        if (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        const int d = std::abs(TextWidth(font, text.substr(0, i)) - target);
        // Strictly smaller distances win, so a tie keeps the earlier boundary.
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

Button ButtonAt(int x, int y) {
    if (kOk.Contains(x, y)) return Button::Ok;
    if (kCancel.Contains(x, y)) return Button::Cancel;
    return Button::None;
}

}  // namespace

// Runs its own event loop until OK, Enter, Cancel, Escape or the dialog's close box. Only OK
// returns the field's text; every other way out returns an empty string.
std::string SdlHost::InputBox(const std::string& prompt, const std::string& title, const std::string& def) {
    DialogWindow dlg;
    // If the dialog cannot open, the answer counts as cancelled.
    if (!dlg.Open(title, window_)) {
        std::fprintf(stderr, "zandorax: the %s dialog cannot open (%s); taking it as cancelled\n", title.c_str(),
                     SDL_GetError());
        return "";
    }
    const Uint32 dialogId = SDL_GetWindowID(dlg.window);
    // Remembers whether text input was already on, so that it is stopped afterwards only if the
    // dialog turned it on.
    const bool textInputWasOn = SDL_IsTextInputActive();
    SDL_StartTextInput();

    // The field starts with def wholly selected.
    DialogState st{AnswerField(def)};
    enum class Outcome { Open, Ok, Cancel } outcome = Outcome::Open;
    double blinkDue = NowMs() + kBlinkMs;
    // The dialog is redrawn only after a handled event or a blink.
    bool dirty = true;

    auto keyDown = [&](const SDL_Keysym& k) {
        const bool shift = (k.mod & KMOD_SHIFT) != 0, ctrl = (k.mod & KMOD_CTRL) != 0;
        switch (k.sym) {
            case SDLK_RETURN:
            case SDLK_RETURN2:
            case SDLK_KP_ENTER: outcome = Outcome::Ok; break;
            case SDLK_ESCAPE: outcome = Outcome::Cancel; break;
            case SDLK_BACKSPACE: st.field.Backspace(); break;
            case SDLK_DELETE: st.field.Delete(); break;
            case SDLK_LEFT: st.field.Left(shift); break;
            case SDLK_RIGHT: st.field.Right(shift); break;
            case SDLK_HOME: st.field.Home(shift); break;
            case SDLK_END: st.field.End(shift); break;
            case SDLK_a:
                if (ctrl) st.field.SelectAll();
                break;
            case SDLK_c:
            case SDLK_x:
                if (ctrl && st.field.HasSelection()) {
                    SDL_SetClipboardText(st.field.Selected().c_str());
                    // Cut copies first; Delete then removes the selection, which exists by this
                    // point.
                    if (k.sym == SDLK_x) st.field.Delete();
                }
                break;
            case SDLK_v:
                if (ctrl) {
                    if (char* clip = SDL_GetClipboardText()) {
                        st.field.Insert(clip);
                        SDL_free(clip);
                    }
                }
                break;
            // Keys that are not handled return before the blink reset and before the redraw.
            default: return;
        }
        // After an editing key the caret is shown and its blink restarts, so it stays visible
        // while typing.
        st.caretOn = true;
        blinkDue = NowMs() + kBlinkMs;
    };

    auto handle = [&](const SDL_Event& e) {
        switch (e.type) {
            // A quit request goes to the game window's handling, as it would without the dialog.
            case SDL_QUIT: HandleGameWindowEvent(e); break;
            case SDL_WINDOWEVENT:
                if (e.window.windowID == dialogId) {
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) outcome = Outcome::Cancel;
                    if (e.window.event == SDL_WINDOWEVENT_LEAVE) st.hover = Button::None;
                } else {
                    HandleGameWindowEvent(e);
                }
                break;
            // Modal: keys and clicks meant for the game window go nowhere.
            case SDL_KEYDOWN:
                if (e.key.windowID == dialogId) keyDown(e.key.keysym);
                break;
            case SDL_TEXTINPUT:
                // Typed characters arrive as UTF-8 text, and Insert cleans and caps them.
                if (e.text.windowID == dialogId) st.field.Insert(e.text.text);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.windowID != dialogId || e.button.button != SDL_BUTTON_LEFT) break;
                if (kField.Contains(e.button.x, e.button.y)) {
                    // A double click selects everything. A single click places the caret
                    // (extending the selection with Shift) and starts a drag.
                    if (e.button.clicks >= 2) {
                        st.field.SelectAll();
                    } else {
                        st.field.SetCaret(CaretAt(Font(), st, e.button.x), (SDL_GetModState() & KMOD_SHIFT) != 0);
                        st.dragging = true;
                    }
                }
                // Records which button the press fell on, or None anywhere else.
                st.pressed = st.hover = ButtonAt(e.button.x, e.button.y);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.windowID != dialogId) break;
                st.hover = ButtonAt(e.motion.x, e.motion.y);
                // While dragging, the selection grows from the anchor set by the press.
                if (st.dragging) st.field.SetCaret(CaretAt(Font(), st, e.motion.x), true);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.windowID != dialogId || e.button.button != SDL_BUTTON_LEFT) break;
                st.dragging = false;
                // A button acts only when the release lands on the same button that was pressed.
                if (st.pressed != Button::None && st.pressed == ButtonAt(e.button.x, e.button.y))
                    outcome = st.pressed == Button::Ok ? Outcome::Ok : Outcome::Cancel;
                st.pressed = Button::None;
                break;
            // Unhandled event types skip the redraw.
            default: return;
        }
        dirty = true;
    };

    while (outcome == Outcome::Open) {
        if (dirty) {
            DrawDialog(dlg, Font(), prompt, st);
            dirty = false;
        }
        // Sleep until an event, the caret's next blink or the game's next timer tick.
        const double sleep = std::max(0.0, std::min(blinkDue - NowMs(), MsUntilTick()));
        SDL_Event e;
        // Rounding up wakes the loop at or after the deadline, never just before it.
        if (SDL_WaitEventTimeout(&e, int(std::ceil(sleep)))) {
            handle(e);
            while (outcome == Outcome::Open && SDL_PollEvent(&e)) handle(e);
        }
        // Runs on every pass, whether or not an event arrived.
        ServiceGameWindow();
        // Toggles the caret once its half period is up.
        if (NowMs() >= blinkDue) {
            st.caretOn = !st.caretOn;
            blinkDue = NowMs() + kBlinkMs;
            dirty = true;
        }
    }

    // The dialog is closed before the game window is raised again.
    dlg.Close();
    if (!textInputWasOn) SDL_StopTextInput();
    // Keys typed into the dialog were meant for it: the game's next poll must not see them.
    latched_.Clear();
    // Hands focus back to the game window.
    if (window_) SDL_RaiseWindow(window_);
    return outcome == Outcome::Ok ? st.field.Text() : std::string();
}

}  // namespace M_Function

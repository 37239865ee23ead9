// Drawing through SDL's renderer, and telling a graphics card from a software rasteriser.
#include "platform/view/sdl_gpu/gpu_screen.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/view/fill_rule.h"
#include "platform/view/sharp_scale.h"

#ifdef _WIN32
#include <d3d9.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace view {

namespace {

// What a software rasteriser calls itself in OpenGL's renderer string (or Direct3D's adapter).
bool SoftwareName(const std::string& name) {
    // Draws the picture through an SDL renderer, and decides whether that renderer runs on real
    // graphics hardware. OpenGpuScreen walks SDL's render drivers in order and skips SDL's
    // software driver. When hardware is required, it also skips drivers whose device cannot be
    // named, and devices whose name matches a known software rasteriser; the first renderer that
    // passes becomes a GpuScreen. Each Draw scales the picture by the fill rule, upscaling through
    // an intermediate target texture in the smooth case, and adds the note already scaled on the
    // CPU. Show presents the result, while Capture reads it back instead.
    static const std::array<const char*, 8> kSoftware = {
        "llvmpipe",    "softpipe", "swrast",      "Software Rasterizer",
        "SwiftShader", "lavapipe", "GDI Generic", "Basic Render"};
    // Matched as substrings: any device name that contains one of these anywhere counts as
    // software.
    return std::any_of(kSoftware.begin(), kSoftware.end(),
                       [&](const char* s) { return name.find(s) != std::string::npos; });
}

#ifdef _WIN32
// Under Wine, Direct3D is drawn through the host's OpenGL on an adapter with a made-up name;
// OpenGL names the host's real renderer, and the host's own devices tell whether it has a card.
bool UnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

bool WineHostHasGraphicsDevice() {
    using DosName = WCHAR*(CDECL*)(const char*);
    // Looked up at run time; when the export is absent the host cannot be asked, and a card is
    // assumed.
    auto dosName = reinterpret_cast<DosName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    if (!dosName) return true;
    // Maps the host path /dev/dri to a Windows path, whose buffer is freed from the process heap
    // below; no mapping counts as no device.
    WCHAR* name = dosName("/dev/dri");
    if (!name) return false;
    const bool there = GetFileAttributesW(name) != INVALID_FILE_ATTRIBUTES;
    HeapFree(GetProcessHeap(), 0, name);
    return there;
}
#endif

// Whether the device a renderer of this driver draws on can be told before choosing it.
bool CanTellDevice(const std::string& driver) {
    // Any driver whose name starts with "opengl" can be asked for its renderer string.
    if (driver.rfind("opengl", 0) == 0) return true;
#ifdef _WIN32
    return driver == "direct3d" && !UnderWine();
#else
    return false;
#endif
}

// The device the renderer draws on, as its driver names it; "" when it cannot be told.
std::string DeviceName(SDL_Renderer* renderer, const std::string& driver) {
    if (driver.rfind("opengl", 0) == 0) {
        using GetString = const GLubyte*(APIENTRY*)(GLenum);
        // glGetString is fetched through SDL rather than linked; when it cannot be fetched, the
        // device is reported as unnamed ("").
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
        return name ? reinterpret_cast<const char*>(name) : "";
    }
#ifdef _WIN32
    if (driver == "direct3d" && !UnderWine()) {
        IDirect3DDevice9* device = SDL_RenderGetD3D9Device(renderer);
        IDirect3D9* d3d = nullptr;
        std::string name;
        D3DDEVICE_CREATION_PARAMETERS params{};
        D3DADAPTER_IDENTIFIER9 id{};
        // Adapters with vendor id 0x1414 get a "Basic Render " prefix, so SoftwareName counts them
        // as software whatever their description says.
        if (device && device->GetDirect3D(&d3d) == D3D_OK && device->GetCreationParameters(&params) == D3D_OK &&
            d3d->GetAdapterIdentifier(params.AdapterOrdinal, 0, &id) == D3D_OK)
            name = id.VendorId == 0x1414 ? std::string("Basic Render ") + id.Description : std::string(id.Description);
        // Each interface obtained above is released before returning.
        if (d3d) d3d->Release();
        if (device) device->Release();
        return name;
    }
#else
    (void)renderer;
#endif
    return "";
}

class GpuScreen : public Screen {
public:
    GpuScreen(SDL_Renderer* renderer, std::string name) : renderer_(renderer), name_(std::move(name)) {}
    ~GpuScreen() override {
        // Textures are destroyed before the renderer that made them.
        for (SDL_Texture* t : {texture_, upscaled_, note_})
            if (t) SDL_DestroyTexture(t);
        SDL_DestroyRenderer(renderer_);
    }
    GpuScreen(const GpuScreen&) = delete;
    GpuScreen& operator=(const GpuScreen&) = delete;

    bool Show(Picture picture, Picture note, bool /*whole: the renderer draws every pixel each time*/) override {
        if (!Draw(picture, note)) return false;
        SDL_RenderPresent(renderer_);
        return true;
    }
    // Draws without presenting and reads the result back; alpha is masked off so that pixels
    // compare as 0x00RRGGBB.
    bool Capture(Picture picture, Picture note, std::vector<uint32_t>& pixels, int& width, int& height) override {
        if (!Draw(picture, note) || SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return false;
        pixels.resize(size_t(width) * size_t(height));
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4) != 0)
            return false;
        for (uint32_t& p : pixels) p &= 0xffffffu;
        return true;
    }
    Rect Shown() const override { return shown_; }
    std::string Name() const override { return name_; }

private:
    // A texture of this size, made anew when the size changes.
    SDL_Texture* Texture(SDL_Texture*& t, int access, int w, int h, SDL_ScaleMode mode) {
        int tw = 0, th = 0;
        // An existing texture is reused only when its size matches exactly; its access and scale
        // mode are not checked again.
        if (t && SDL_QueryTexture(t, nullptr, nullptr, &tw, &th) == 0 && tw == w && th == h) return t;
        if (t) SDL_DestroyTexture(t);
        t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, access, w, h);
        if (t) SDL_SetTextureScaleMode(t, mode);
        return t;
    }

    bool Draw(Picture picture, Picture note) {
        if (!picture.pixels || picture.width <= 0 || picture.height <= 0) return false;
        int outW = 0, outH = 0;
        // The output size is read on every draw, so a resized window is fitted again on the next
        // frame.
        if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0) return false;
        const Fill fill = FillArea(outW, outH, picture.width, picture.height);
        // Centred, with an odd leftover pixel going to the right or bottom: an area 1000 wide and
        // a fill 960 wide give x = 20.
        shown_ = {(outW - fill.width) / 2, (outH - fill.height) / 2, fill.width, fill.height};
        const SDL_Rect rect{shown_.x, shown_.y, shown_.w, shown_.h};
        if (!Texture(texture_, SDL_TEXTUREACCESS_STREAMING, picture.width, picture.height, SDL_ScaleModeNearest) ||
            SDL_UpdateTexture(texture_, nullptr, picture.pixels, picture.width * 4) != 0)
            return false;
        // Clearing to black every frame also paints the bars, which is why Show can ignore
        // `whole`.
        bool ok = SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255) == 0 && SDL_RenderClear(renderer_) == 0;
        // Sharp bilinear: nearest neighbour up into a texture factor times the picture, then
        // linear down to rect. A 320x200 picture in a 630x390 area fails the 0.75 share (200 <
        // 292.5), so the fill is factor 2: up to 640x400, then down to 624x390.
        if (fill.smooth) {
            SDL_Texture* big = Texture(upscaled_, SDL_TEXTUREACCESS_TARGET, picture.width * fill.factor,
                                       picture.height * fill.factor, SDL_ScaleModeLinear);
            // The chain stops at the first call that fails, leaving ok false.
            ok = ok && big && SDL_SetRenderTarget(renderer_, big) == 0 &&
                 SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) == 0 &&
                 SDL_SetRenderTarget(renderer_, nullptr) == 0 && SDL_RenderCopy(renderer_, big, nullptr, &rect) == 0;
        } else {
            ok = ok && SDL_RenderCopy(renderer_, texture_, nullptr, &rect) == 0;
        }
        if (ok && note.pixels && note.width > 0 && note.height > 0) {
            // Scaled here as in software: a card's nearest neighbour picks other rows where a
            // pixel's centre falls exactly between two.
            const Rect at = NotePlace(shown_, picture.width, picture.height, note.width, note.height);
            const Rect seen = Visible(at, shown_);
            // A note lying wholly outside the picture draws nothing, and that is not a failure.
            if (seen.w <= 0 || seen.h <= 0) return ok;
            // noteScaled_ holds only the visible part, seen.w by seen.h, and is kept between
            // frames.
            noteScaled_.resize(size_t(seen.w) * size_t(seen.h));
            StretchNearest(note.pixels, note.width, note.height, {noteScaled_.data(), seen.w}, at.w, at.h, seen.w,
                           seen.h);
            const SDL_Rect to{seen.x, seen.y, seen.w, seen.h};
            ok = Texture(note_, SDL_TEXTUREACCESS_STREAMING, seen.w, seen.h, SDL_ScaleModeNearest) &&
                 SDL_UpdateTexture(note_, nullptr, noteScaled_.data(), seen.w * 4) == 0 &&
                 SDL_RenderCopy(renderer_, note_, nullptr, &to) == 0;
        }
        return ok;
    }

    SDL_Renderer* renderer_;
    std::string name_;
    SDL_Texture* texture_ = nullptr;
    SDL_Texture* upscaled_ = nullptr;
    SDL_Texture* note_ = nullptr;
    std::vector<uint32_t> noteScaled_;
    // Set on every draw once the output size is known, even if later steps fail, so Shown reports
    // the last layout attempted.
    Rect shown_;
};

}  // namespace

// On Windows outside Wine this is always true; elsewhere it only tells whether a /dev/dri entry
// exists, on this machine or on Wine's host.
bool MayHaveGraphicsCard() {
#ifdef _WIN32
    return !UnderWine() || WineHostHasGraphicsDevice();
#else
    struct stat info {};
    return stat("/dev/dri", &info) == 0;
#endif
}

std::unique_ptr<Screen> OpenGpuScreen(SDL_Window* window, const std::string& driver, bool hardwareOnly,
                                      std::string& why) {
    // SDL's drivers in its own order of preference; never its software one here.
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) != 0 || !info.name) continue;
        const std::string name = info.name;
        // An empty driver accepts any name; a named driver is matched exactly.
        if (name == "software" || (!driver.empty() && name != driver)) continue;
        if (hardwareOnly && !CanTellDevice(name)) continue;
        SDL_Renderer* renderer = SDL_CreateRenderer(window, i, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!renderer) {
            // Each failure records its reason and the loop moves on; only the last reason
            // survives.
            why = name + ": " + SDL_GetError();
            continue;
        }
        const std::string device = DeviceName(renderer, name);
        // An unnamed device also fails the hardware test, since without a name it cannot be told
        // from a software rasteriser.
        if (hardwareOnly && (device.empty() || SoftwareName(device))) {
            why = name + " draws on " + (device.empty() ? std::string("a device it does not name") : device);
            SDL_DestroyRenderer(renderer);
            continue;
        }
        // When the device is known, the screen's name carries it in parentheses after the driver's
        // name.
        return std::make_unique<GpuScreen>(renderer, device.empty() ? name : name + " (" + device + ")");
    }
    // A reason already set, by a rejected driver or by the caller, is kept; the generic text is
    // used only when nothing has set why.
    if (why.empty()) why = driver.empty() ? "no accelerated renderer" : "no renderer called " + driver;
    return nullptr;
}

}  // namespace view

#pragma once
// The picture drawn through SDL's accelerated renderer: on a graphics card the scaling
// costs the processor nothing. The same rule as in software: the picture enlarged by a whole
// factor with nearest neighbour, then filtered linearly down to the fill rule's size.
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/view/screen.h"

namespace view {

// A screen on SDL's renderer `driver` ("" for the first accelerated one), or null with the
// reason in `why`. With `hardwareOnly`, only where it runs on a graphics card: OpenGL whose
// renderer is not a software rasteriser, Direct3D on an adapter that is not Microsoft's
// software one (under Wine, whose Direct3D names a made-up adapter, OpenGL only).
std::unique_ptr<Screen> OpenGpuScreen(SDL_Window* window, const std::string& driver, bool hardwareOnly,
                                      std::string& why);

// False where the system has no graphics device at all: OpenGL could only be software there,
// not worth loading to find out.
bool MayHaveGraphicsCard();

}  // namespace view

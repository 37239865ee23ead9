#pragma once
// Composes one frame on picBack (moving everything by its velocity on the way) and
// presents it, unless an area is being prepared.
namespace Module1 {
void DrawFrame();
}

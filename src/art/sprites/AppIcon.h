#pragma once
// The game's icon for desktop menus and the window, drawn by the same code as its sprites.
#include "platform/render/Image.h"

namespace rb::art {

/// The icon at `size` × `size` pixels (16..512): the default fish over a rounded square of
/// lit water. Deterministic; each size is drawn large and averaged down, so small ones stay crisp.
Image DrawAppIcon(int size);

}  // namespace rb::art

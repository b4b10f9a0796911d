#pragma once
// Writes images as PNG so tests can leave pictures behind for a person to look at.
#include <string>

#include "platform/render/Image.h"

namespace rb::test {

/// Writes `image` as an 8-bit RGBA PNG at `path` (stored, uncompressed deflate blocks).
/// Returns false, with nothing promised about the file, when it cannot be written or the image is empty.
bool WritePng(const std::string& path, const rb::Image& image);

}  // namespace rb::test

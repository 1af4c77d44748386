// Screens composed from the written bitmaps the way the game draws them, for looking at.
#pragma once

#include <string>

#include "art.h"

namespace artgen {

bool writePreviews(const std::string& gfxDir, const std::string& outDir, const Fonts& fonts);

}  // namespace artgen

// The loading screen: a black screen with one line of flame letters.
#pragma once

#include <cstdint>
#include <string>

namespace rw {

struct Game;

void showLoading(Game& g, const std::string& text, uint32_t delay);

}  // namespace rw

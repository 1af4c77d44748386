// The loading screen: a black screen with one line of flame letters.
#pragma once

#include <cstdint>
#include <string>

namespace rw {

struct Game;

void showLoading(Game& g, const std::string& text, uint32_t delay);
// The loading text in the player's language with the k-th letter of its first
// word a capital and the others small (all small for kNoCapital).
std::string loadingStep(const char* text, size_t k);
constexpr size_t kNoCapital = size_t(-1);

}  // namespace rw

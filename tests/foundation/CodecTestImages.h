// PNG and JPEG images made for the codec tests with stb_image_write (Debian's libstb-dev).
#pragma once

#include <cstdint>
#include <vector>

namespace codectest {

std::vector<uint8_t> Png(const std::vector<uint8_t>& rgba, int width, int height);
std::vector<uint8_t> Jpeg(const std::vector<uint8_t>& rgba, int width, int height);
std::vector<uint8_t> Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b);

}  // namespace codectest

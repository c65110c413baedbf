// stb_image's GIF decoder (Debian's libstb-dev), compiled once into each GIF benchmark: the one
// under Wine and the native one.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#include <stb_image.h>

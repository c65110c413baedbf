// stb_image's GIF decoder (Debian's libstb-dev), compiled once for the native GIF benchmark.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#include <stb_image.h>

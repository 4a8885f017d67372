// The code of stb_image and stb_image_write, in a file of its own so that a
// build can treat the third-party decoder apart from the engine's code: the
// fuzz build keeps its coverage counters but not the comparison tracing of
// its inner loops, which took most of the time of every decode.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_config.h"

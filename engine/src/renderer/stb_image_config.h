// How the engine builds stb_image and stb_image_write: the one place that says
// which of their parts exist, for the file that holds their code
// (stb_image_impl.cpp) and the files that call them alike.
#pragma once

#define STBI_NO_STDIO
// Every picture the game loads is PNG; stb_image's other decoders (PNM, PSD,
// TGA ...) are left out because they read past short inputs.
#define STBI_ONLY_PNG
#define STBI_FAILURE_USERMSG
#include <stb_image.h>
#include <stb_image_write.h>

# Writes OUT, a C++ file that holds the text of every shader file in FILES, so
# that the engine's own programs need no asset folder at run time.
# Usage: cmake -DOUT=file.cpp -DFILES="a.vsh|b.fsh" -P embed_shaders.cmake
string(REPLACE "|" ";" FILES "${FILES}")
set(body "")
foreach(file ${FILES})
  get_filename_component(name ${file} NAME)
  file(READ ${file} text)
  string(APPEND body "    {\"${name}\", R\"stage_shader(${text})stage_shader\"},\n")
endforeach()
file(WRITE ${OUT}.tmp
"// Generated from engine/shaders/ by embed_shaders.cmake; do not edit.
#include <string_view>
#include <utility>

namespace stage {
extern const std::pair<std::string_view, std::string_view> kBuiltinShaderFiles[];
extern const unsigned kBuiltinShaderFileCount;
const std::pair<std::string_view, std::string_view> kBuiltinShaderFiles[] = {
${body}};
const unsigned kBuiltinShaderFileCount = sizeof(kBuiltinShaderFiles) / sizeof(kBuiltinShaderFiles[0]);
}  // namespace stage
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)

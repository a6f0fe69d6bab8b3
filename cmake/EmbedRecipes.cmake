# cmake -DOUTPUT=file.cc -DINPUTS="a.json;b.json" -P EmbedRecipes.cmake
# Writes a C++ file holding each input's bytes, for BuiltinRecipes(): the
# core has no Qt, so no resource system.
set(body "")
set(table "")
set(index 0)
foreach(input IN LISTS INPUTS)
  file(READ ${input} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  get_filename_component(name ${input} NAME)
  string(APPEND body "constexpr char kRecipe${index}[] = {${bytes}'\\0'};\n")
  string(APPEND table "    {\"${name}\", {kRecipe${index}, sizeof(kRecipe${index}) - 1}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.tmp
"// Generated from portals/recipes/*.json by cmake/EmbedRecipes.cmake.
#include \"portals/builtin_recipes.h\"

namespace quorvana {

namespace {

${body}
constexpr EmbeddedRecipe kRecipes[] = {
${table}};

}  // namespace

std::span<const EmbeddedRecipe> BuiltinRecipes() { return kRecipes; }

}  // namespace quorvana
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)

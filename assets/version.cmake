# Writes OUT, the painters' version: a hash of every source file of the art book, so that
# pictures kept from an earlier build are painted again once any painter changes.
file(GLOB sources ${DIR}/*.cpp ${DIR}/*.h)
list(SORT sources)
set(all "")
foreach(f ${sources})
  file(SHA256 ${f} h)
  get_filename_component(n ${f} NAME)
  string(APPEND all "${n}:${h};")
endforeach()
string(SHA256 version "${all}")
file(WRITE ${OUT}.new "// Made by assets/version.cmake.\nnamespace art {\nconst char* painter_version() { return \"${version}\"; }\n}  // namespace art\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUT}.new ${OUT})
file(REMOVE ${OUT}.new)

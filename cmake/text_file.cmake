# Writes OUTPUT, a C++ source that gives the bytes of INPUT, exactly as the file holds them, as
# std::string_view FUNCTION(). Run at build time by quintaro_text_file.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
# Sixteen bytes a line.
set(line "")
foreach(byte RANGE 1 16)
  string(APPEND line "'\\\\x[0-9a-f][0-9a-f]',")
endforeach()
string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
get_filename_component(name ${INPUT} NAME)
file(WRITE ${OUTPUT}.new
  "// Made from ${name} by cmake/text_file.cmake at build time.\n"
  "#include <string_view>\n\n"
  "std::string_view ${FUNCTION}() {\n"
  "    static constexpr char text[${size} + 1] = {\n    ${bytes}'\\0'};\n"
  "    return {text, ${size}};\n"
  "}\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)

# Writes a C header that names every function orth.def exports, for the import host: each name
# gets a macro EXPORTED_<name> (so that the host calls only what the DLL has) and a place in
# kExportedNames (so that the host fails on an export it does not call).
# usage: cmake -DDEF=orth.def -DOUT=orth_exports.h -P exports.cmake
file(STRINGS ${DEF} lines)
set(macros "")
set(names "")
foreach(line ${lines})
  # An export line: its name, the 32-bit decoration, and maybe an ordinal, DATA or a comment.
  if(line MATCHES "^[ \t]+([A-Za-z_][A-Za-z0-9_]*)(@[0-9]+)?([ \t;].*)?$")
    string(APPEND macros "#define EXPORTED_${CMAKE_MATCH_1} 1\n")
    string(APPEND names "    \"${CMAKE_MATCH_1}\",\n")
  endif()
endforeach()
if(names STREQUAL "")
  message(FATAL_ERROR "${DEF} exports nothing")
endif()
set(text "/* Made from orth.def by exports.cmake. */\n${macros}static const char* const kExportedNames[] = {\n${names}    0};\n")
# Rewritten only when it changes, so that the host is not rebuilt for nothing.
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT "${old}" STREQUAL "${text}")
  file(WRITE ${OUT} "${text}")
endif()

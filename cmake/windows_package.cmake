# The folder a Windows developer unzips, orth-VERSION-win32 or orth-VERSION-win64: the DLL, the
# tool and the demo editor stripped of their debug data (which goes to the -debug folder beside
# it), the header, the .def and both import libraries, every dictionary, a README and the licence.
# The `dist` target fills it; `dist_zip` packs it and its debug folder.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(ORTH_DIST_NAME orth-${PROJECT_VERSION}-win64)
  set(ORTH_DIST_ARCH "64-bit")
else()
  set(ORTH_DIST_NAME orth-${PROJECT_VERSION}-win32)
  set(ORTH_DIST_ARCH "32-bit")
endif()
set(ORTH_DIST_DIR ${CMAKE_BINARY_DIR}/${ORTH_DIST_NAME})
set(ORTH_DIST_DEBUG_DIR ${CMAKE_BINARY_DIR}/${ORTH_DIST_NAME}-debug)

if(NOT CMAKE_OBJCOPY)
  string(REPLACE "dlltool" "objcopy" CMAKE_OBJCOPY "${CMAKE_DLLTOOL}")
endif()

# A version resource for each shipped program, configured from resources/version.rc.
enable_language(RC)
function(orth_version_resource target file_name file_type description)
  if(NOT TARGET ${target})
    return()
  endif()
  set(ORTH_RC_FILE_NAME ${file_name})
  set(ORTH_RC_FILE_TYPE ${file_type})
  set(ORTH_RC_DESCRIPTION "${description}")
  get_filename_component(ORTH_RC_INTERNAL_NAME ${file_name} NAME_WE)
  set(rc ${CMAKE_BINARY_DIR}/version/${file_name}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/resources/version.rc ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
orth_version_resource(orth orth.dll VFT_DLL "orth spelling-checker engine")
orth_version_resource(orth_cli orth.exe VFT_APP "orth command-line spelling checker")

# The tool's manifest (tools/orth/orth.exe.manifest): UTF-8 as its ANSI code page.
if(TARGET orth_cli)
  configure_file(${CMAKE_SOURCE_DIR}/tools/orth/orth.exe.manifest ${CMAKE_BINARY_DIR}/version/orth.exe.manifest @ONLY)
  # RT_MANIFEST (24), CREATEPROCESS_MANIFEST_RESOURCE_ID (1)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/version/orth.exe.manifest.rc
       CONTENT "1 24 \"${CMAKE_BINARY_DIR}/version/orth.exe.manifest\"\n")
  target_sources(orth_cli PRIVATE ${CMAKE_BINARY_DIR}/version/orth.exe.manifest.rc)
  set_property(SOURCE ${CMAKE_BINARY_DIR}/version/orth.exe.manifest.rc TARGET_DIRECTORY orth_cli APPEND
               PROPERTY OBJECT_DEPENDS ${CMAKE_BINARY_DIR}/version/orth.exe.manifest)
endif()

# Files that go into the folder as they are; text files get Windows line ends.
set(ORTH_DIST_TEXT ${CMAKE_BINARY_DIR}/dist-text)
configure_file(${CMAKE_SOURCE_DIR}/cmake/windows_readme.txt ${ORTH_DIST_TEXT}/README.txt @ONLY NEWLINE_STYLE WIN32)
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${ORTH_DIST_TEXT}/LICENSE.txt @ONLY NEWLINE_STYLE WIN32)

# Deferred to the end of the top directory, so that programs added after this file (the demo
# editor) are shipped too.
function(orth_windows_package)
  set(outputs)
  set(debug_files)
  # program: stripped into the folder, its debug data into the -debug folder, linked by name
  # (.gnu_debuglink) so that a debugger given both folders finds it.
  foreach(entry "orth|orth.dll" "orth_cli|orth.exe" "orthpad|orthpad.exe")
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 target)
    list(GET entry 1 name)
    if(NOT TARGET ${target})
      continue()
    endif()
    set(debug ${ORTH_DIST_DEBUG_DIR}/${name}.debug)
    add_custom_command(OUTPUT ${ORTH_DIST_DIR}/${name} ${debug}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ORTH_DIST_DIR} ${ORTH_DIST_DEBUG_DIR}
      COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${debug}
      COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${debug} $<TARGET_FILE:${target}> ${ORTH_DIST_DIR}/${name}
      DEPENDS ${target}
      COMMENT "Shipping ${name} without its debug data"
      VERBATIM)
    list(APPEND outputs ${ORTH_DIST_DIR}/${name})
  endforeach()

  # name in the folder | file in the build
  set(copies "orth.h|${CMAKE_SOURCE_DIR}/include/orth.h" "orth.def|${ORTH_DEF}" "liborth.dll.a|${ORTH_IMPORT_LIB}"
             "orth.lib|${CMAKE_BINARY_DIR}/orth.lib" "README.txt|${ORTH_DIST_TEXT}/README.txt"
             "LICENSE.txt|${ORTH_DIST_TEXT}/LICENSE.txt")
  foreach(dictionary ${ORTH_DICTIONARY_FILES})
    get_filename_component(name ${dictionary} NAME)
    list(APPEND copies "dict/${name}|${dictionary}")
  endforeach()
  foreach(entry ${copies})
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 name)
    list(GET entry 1 source)
    add_custom_command(OUTPUT ${ORTH_DIST_DIR}/${name}
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${ORTH_DIST_DIR}/${name}
      DEPENDS ${source} orth
      VERBATIM)
    list(APPEND outputs ${ORTH_DIST_DIR}/${name})
  endforeach()
  add_custom_target(dist ALL DEPENDS ${outputs} COMMENT "The Windows folder ${ORTH_DIST_DIR}")
  if(TARGET dictionaries)
    add_dependencies(dist dictionaries)
  endif()

  add_custom_target(dist_zip
    COMMAND ${CMAKE_COMMAND} -E tar cf ${ORTH_DIST_NAME}.zip --format=zip ${ORTH_DIST_NAME}
    COMMAND ${CMAKE_COMMAND} -E tar cf ${ORTH_DIST_NAME}-debug.zip --format=zip ${ORTH_DIST_NAME}-debug
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DEPENDS dist
    COMMENT "Packing ${ORTH_DIST_NAME}.zip and its debug data"
    VERBATIM)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL orth_windows_package)

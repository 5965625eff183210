# What `cmake --install` puts in place, and on Windows the folder that is zipped for hosts.
install(FILES ${CMAKE_SOURCE_DIR}/include/orth.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(TARGET orth_cli)
  install(TARGETS orth_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

if(NOT WIN32)
  install(TARGETS orth EXPORT orthTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/orth)
  install(EXPORT orthTargets NAMESPACE orth:: DESTINATION ${config_dir})
  # The config finds the prefix from its own place, so an installed tree may be moved.
  file(RELATIVE_PATH ORTH_CONFIG_TO_PREFIX /prefix/${config_dir} /prefix)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/orthConfig.cmake.in ${CMAKE_BINARY_DIR}/orthConfig.cmake @ONLY)
  include(CMakePackageConfigHelpers)
  write_basic_package_version_file(${CMAKE_BINARY_DIR}/orthConfigVersion.cmake COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_BINARY_DIR}/orthConfig.cmake ${CMAKE_BINARY_DIR}/orthConfigVersion.cmake
          DESTINATION ${config_dir})
  configure_file(${CMAKE_SOURCE_DIR}/cmake/orth.pc.in ${CMAKE_BINARY_DIR}/orth.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/orth.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
else()
  install(TARGETS orth RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(FILES ${ORTH_IMPORT_LIB} ${CMAKE_BINARY_DIR}/orth.lib ${ORTH_DEF} DESTINATION ${CMAKE_INSTALL_LIBDIR})

  # The folder a Windows host developer unzips.
  include(${CMAKE_SOURCE_DIR}/cmake/windows_package.cmake)
endif()

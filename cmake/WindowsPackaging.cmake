# The Windows packages. `cpack -G ZIP` in the build directory writes
# vorlix-<version>-windows-x64.zip: one folder holding vorlix.exe, vorlixd.exe,
# vorlix_gui.exe, the DLLs of Tcl, Tk and zlib, Tcl/Tk's script library in
# lib\, and the window's icon and catalogues; unpacked anywhere, it runs.
# scripts/windows/package.sh makes the 64-bit installer from the same files
# (packaging/windows/vorlix.nsi).

set(CPACK_PACKAGE_NAME vorlix)
set(CPACK_PACKAGE_VENDOR ombrata)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "host software for the vorlix tube-socket pin-switching box")
set(CPACK_PACKAGE_FILE_NAME vorlix-${PROJECT_VERSION}-windows-x64)
set(CPACK_GENERATOR ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)

if(VORLIX_BUILD_GUI)
  # The Tk that the window was built against: its DLLs and script library.
  set(tk_prefix ${TK_PREFIX})
  set(runtime_dir ${CMAKE_BINARY_DIR}/windows-runtime)
  set(runtime_dlls)
  foreach(dll tcl86.dll tk86.dll zlib1.dll)
    find_file(VORLIX_WINDOWS_${dll} ${dll} PATHS ${tk_prefix}/bin NO_DEFAULT_PATH REQUIRED)
    mark_as_advanced(VORLIX_WINDOWS_${dll})
    # Stripped copies: the builds of Tcl and Tk keep their symbols.
    add_custom_command(
      OUTPUT ${runtime_dir}/${dll}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${runtime_dir}
      COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${runtime_dir}/${dll} ${VORLIX_WINDOWS_${dll}}
      DEPENDS ${VORLIX_WINDOWS_${dll}}
      COMMENT "Stripping ${dll} for the Windows packages"
      VERBATIM)
    list(APPEND runtime_dlls ${runtime_dir}/${dll})
  endforeach()
  add_custom_target(vorlix_windows_runtime ALL DEPENDS ${runtime_dlls})
  install(FILES ${runtime_dlls} DESTINATION .)

  foreach(library tcl8.6 tk8.6 tcl8)
    if(NOT IS_DIRECTORY ${tk_prefix}/lib/${library})
      message(FATAL_ERROR "Tcl/Tk's script library ${tk_prefix}/lib/${library} is missing")
    endif()
  endforeach()
  # tcl8 holds the msgcat module, which Tk's dialogs use for their texts.
  install(DIRECTORY ${tk_prefix}/lib/tcl8.6 ${tk_prefix}/lib/tcl8 DESTINATION lib)
  install(DIRECTORY ${tk_prefix}/lib/tk8.6 DESTINATION lib
          PATTERN demos EXCLUDE
          PATTERN "*.c" EXCLUDE)
endif()

# Licence texts: ours, and those of what the packages bring along (Tcl, Tk
# and zlib as DLLs, gettext's libintl linked into the window). Debian keeps
# them in its documentation, MSYS2 in share/licenses.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
if(VORLIX_BUILD_GUI)
  set(third_party_licenses
      "tcl|/usr/share/doc/libtcl8.6/copyright|${tk_prefix}/share/licenses/tcl/license.terms"
      "tk|/usr/share/doc/libtk8.6/copyright|${tk_prefix}/share/licenses/tk/license.terms"
      "zlib|/usr/share/doc/libz-mingw-w64/copyright|${tk_prefix}/share/licenses/zlib/LICENSE"
      "libintl|/usr/share/doc/gettext-base/copyright|${tk_prefix}/share/licenses/gettext/COPYING"
      "LGPL-2.1|/usr/share/common-licenses/LGPL-2.1|${tk_prefix}/share/licenses/gettext/COPYING.LIB")
  foreach(entry IN LISTS third_party_licenses)
    string(REPLACE "|" ";" entry "${entry}")
    list(POP_FRONT entry name)
    set(found)
    foreach(candidate IN LISTS entry)
      if(EXISTS ${candidate})
        set(found ${candidate})
        break()
      endif()
    endforeach()
    # Left out with a warning rather than stopping a build elsewhere; the
    # package tests insist on them.
    if(found)
      install(FILES ${found} DESTINATION licenses RENAME ${name}.txt)
    else()
      message(WARNING "The licence text for ${name} is missing from the packages; looked for: ${entry}")
    endif()
  endforeach()
endif()

# The installer's name and version, for makensis.
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/version.nsh.in
               ${CMAKE_BINARY_DIR}/packaging/windows/version.nsh @ONLY)

include(CPack)

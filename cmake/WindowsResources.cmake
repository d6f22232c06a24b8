# Windows resources of the window program: its icon, shown by Explorer, the
# task bar and Alt+Tab, and its manifest (themed common controls, Windows 10
# and 11, run as the user).
if(VORLIX_BUILD_GUI)
  enable_language(RC)
  set(VORLIX_GUI_ICON_FILE ${PROJECT_SOURCE_DIR}/vorlix_gui/resources/ombrata.ico)
  set(VORLIX_GUI_MANIFEST_FILE ${PROJECT_SOURCE_DIR}/packaging/windows/vorlix_gui.manifest)
  set(rc_file ${CMAKE_BINARY_DIR}/packaging/windows/vorlix_gui.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/vorlix_gui.rc.in ${rc_file} @ONLY)
  target_sources(vorlix_gui PRIVATE ${rc_file})
  set_property(SOURCE ${rc_file} APPEND PROPERTY OBJECT_DEPENDS
               ${VORLIX_GUI_ICON_FILE} ${VORLIX_GUI_MANIFEST_FILE})
endif()

# Windows programs of the build, its test discovery included, run under Wine
# through tests/windows/wine.sh with the build's own prefix.
set(VORLIX_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine/prefix)
set(VORLIX_WINE_HARNESS ${CMAKE_CURRENT_LIST_DIR}/wine.sh)
set(VORLIX_WINE_RUN ${CMAKE_BINARY_DIR}/wine/run.sh)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine_run.sh.in ${VORLIX_WINE_RUN} @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VORLIX_WINE_RUN})
# Made now, before the build discovers the tests by running them.
execute_process(COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${VORLIX_WINE_PREFIX} bash ${VORLIX_WINE_HARNESS} prefix
  RESULT_VARIABLE wine_prefix_result)
if(NOT wine_prefix_result EQUAL 0)
  message(FATAL_ERROR "The Wine prefix ${VORLIX_WINE_PREFIX} could not be made")
endif()
set_property(DIRECTORY PROPERTY LABELS windows)

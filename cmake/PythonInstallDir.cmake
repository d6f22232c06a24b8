# Where the Python package goes: below the install prefix, in the directory
# the interpreter itself reads for that prefix (python_install_dir.py). The
# prefix is the one of the install step, so `cmake --install --prefix P` and
# cpack (prefix /usr) each get their own; VORLIX_PYTHON_INSTALL_DIR, when
# set, is used below any prefix instead.

set(VORLIX_PYTHON_INSTALL_DIR "" CACHE STRING
    "Directory below the install prefix for the Python package (empty: the interpreter's own for the prefix)")

# The directory for PREFIX, relative to it, into OUTPUT_VARIABLE.
function(vorlix_python_install_dir prefix output_variable)
  if(VORLIX_PYTHON_INSTALL_DIR)
    set(${output_variable} ${VORLIX_PYTHON_INSTALL_DIR} PARENT_SCOPE)
    return()
  endif()
  execute_process(
    COMMAND ${VORLIX_PYTHON_EXECUTABLE} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/python_install_dir.py ${prefix}
    OUTPUT_VARIABLE dir OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  set(${output_variable} ${dir} PARENT_SCOPE)
endfunction()

# Installs the extension module TARGET and the package's FILES as the
# package vorlix.
function(vorlix_install_python_package)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;COMPONENT" "FILES")
  if(VORLIX_PYTHON_INSTALL_DIR)
    install(TARGETS ${arg_TARGET} LIBRARY DESTINATION ${VORLIX_PYTHON_INSTALL_DIR}/vorlix COMPONENT ${arg_COMPONENT})
    install(FILES ${arg_FILES} DESTINATION ${VORLIX_PYTHON_INSTALL_DIR}/vorlix COMPONENT ${arg_COMPONENT})
    return()
  endif()
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/python_install_dir.py)
  set(files)
  foreach(file IN LISTS arg_FILES)
    get_filename_component(file ${file} ABSOLUTE)
    list(APPEND files "\"${file}\"")
  endforeach()
  list(JOIN files " " files)
  install(CODE "
    execute_process(
      COMMAND \"${VORLIX_PYTHON_EXECUTABLE}\" \"${script}\" \"\${CMAKE_INSTALL_PREFIX}\"
      OUTPUT_VARIABLE vorlix_python_dir OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE vorlix_python_status)
    if(NOT vorlix_python_status EQUAL 0 OR vorlix_python_dir STREQUAL \"\")
      message(FATAL_ERROR \"No Python package directory for the prefix \${CMAKE_INSTALL_PREFIX}; set VORLIX_PYTHON_INSTALL_DIR\")
    endif()
    set(vorlix_python_package \"\${CMAKE_INSTALL_PREFIX}/\${vorlix_python_dir}/vorlix\")
    file(INSTALL DESTINATION \"\${vorlix_python_package}\" TYPE MODULE FILES \"$<TARGET_FILE:${arg_TARGET}>\")
    file(INSTALL DESTINATION \"\${vorlix_python_package}\" TYPE FILE FILES ${files})
    if(CMAKE_INSTALL_DO_STRIP AND NOT \"${CMAKE_STRIP}\" STREQUAL \"\")
      execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${vorlix_python_package}/$<TARGET_FILE_NAME:${arg_TARGET}>\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()
  " COMPONENT ${arg_COMPONENT})
endfunction()

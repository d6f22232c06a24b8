# Re-extracts the window's texts, the rules' sentences it shows among them,
# into vorlix_app.pot. Run through the update-pot target; expects XGETTEXT,
# SOURCE_DIR and POT_FILE.
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/vorlix_gui/*.cpp ${SOURCE_DIR}/vorlix/rules/src/violation_text.cpp)
list(SORT sources)
execute_process(
  COMMAND ${XGETTEXT} --keyword=_ --keyword=N_ --keyword=n_:1,2 --from-code=UTF-8 --package-name=vorlix_app --add-comments=TRANSLATORS:
          --output=${POT_FILE} ${sources} po/pin_numbers.pot
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "xgettext failed")
endif()

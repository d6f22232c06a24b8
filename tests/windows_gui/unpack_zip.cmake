# Unpacks the Windows ZIP of ZIP_DIR into TARGET_DIR, its folder's content at
# the top, as a user would.
file(GLOB zips ${ZIP_DIR}/vorlix-*-windows-x64.zip)
list(LENGTH zips count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "Expected one Windows ZIP in ${ZIP_DIR}, found: ${zips}")
endif()
file(REMOVE_RECURSE ${TARGET_DIR} ${TARGET_DIR}.tmp)
file(ARCHIVE_EXTRACT INPUT ${zips} DESTINATION ${TARGET_DIR}.tmp)
file(GLOB folder ${TARGET_DIR}.tmp/*)
file(RENAME ${folder} ${TARGET_DIR})
file(REMOVE_RECURSE ${TARGET_DIR}.tmp)

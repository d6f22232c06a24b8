# The tests' programs find VORLIX_AUDIT naming the scratch log.
if(NOT "$ENV{VORLIX_AUDIT}" STREQUAL "${EXPECTED}")
  message(FATAL_ERROR "VORLIX_AUDIT is \"$ENV{VORLIX_AUDIT}\", not the scratch log ${EXPECTED}")
endif()

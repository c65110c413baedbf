# Where each test's GoogleTest program writes its record: every test of a folder gets
# GTEST_OUTPUT=xml:<build>/test-results/gtest/<test>.xml, so that tools/lib/skipped-cases.sh
# lists the cases that a run skipped and why (a skipped case leaves its program's exit code 0).
# One file per CTest test, not per program: a program runs in several tests, some at once.
# A program that is no GoogleTest program ignores the variable; a child copy of a test program
# inherits it, and its record is replaced by its parent's, which ends last.

# The Windows programs run under Wine, which reaches the host's files through its drive Z:.
set(ZURIZ_TEST_RESULTS ${CMAKE_BINARY_DIR}/test-results/gtest)
if(WIN32 AND NOT CMAKE_HOST_WIN32)
  set(ZURIZ_TEST_RESULTS_SEEN_BY_TESTS Z:${ZURIZ_TEST_RESULTS})
else()
  set(ZURIZ_TEST_RESULTS_SEEN_BY_TESTS ${ZURIZ_TEST_RESULTS})
endif()

# zuriz_record_test_results(): every function that adds tests calls it. Once the folder is done,
# after the deferred calls that add tests to it (the 24-bit reruns), each of its tests gets the
# setting: the one deferred call is put back behind every call deferred since.
function(zuriz_record_test_results)
  cmake_language(DEFER CANCEL_CALL zuriz_record_test_results_of_folder)
  cmake_language(DEFER ID zuriz_record_test_results_of_folder CALL zuriz_record_test_results_of_folder)
endfunction()

function(zuriz_record_test_results_of_folder)
  get_directory_property(tests TESTS)
  foreach(test IN LISTS tests)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "GTEST_OUTPUT=xml:${ZURIZ_TEST_RESULTS_SEEN_BY_TESTS}/${test}.xml")
  endforeach()
endfunction()

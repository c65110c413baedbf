# The zones with summer time that the date tests run in once more, spelled with their rules so
# that neither runtime needs time-zone files: Central Europe and the United States' east.
set(ZURIZ_SUMMER_TIME_ZONES "cet=CET-1CEST,M3.5.0,M10.5.0/3" "est=EST5EDT,M3.2.0,M11.1.0")

# zuriz_summer_time_tests(program): one test per zone running the program's SummerTime cases
# with TZ set from the start. The program's own test leaves them out: without a zone they
# could only skip.
function(zuriz_summer_time_tests program)
  set_property(TEST ${program} APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=-SummerTime.*")
  foreach(entry ${ZURIZ_SUMMER_TIME_ZONES})
    string(REGEX REPLACE "=.*" "" name "${entry}")
    string(REGEX REPLACE "^[^=]*=" "" zone "${entry}")
    add_test(NAME ${program}_summer_time_${name} COMMAND ${program} --gtest_filter=SummerTime.*)
    set_tests_properties(${program}_summer_time_${name} PROPERTIES ENVIRONMENT "TZ=${zone}" TIMEOUT 300)
  endforeach()
endfunction()

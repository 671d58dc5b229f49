list(APPEND IMAGING_TESTS
    ${CMAKE_CURRENT_LIST_DIR}/IPTCpictureTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/IPTCpictureExiv2Test.cpp
)

# The metadata reader under libFuzzer for a short while, on the seed JPEGs; fails on a crash, leak or timeout.
find_program(KESTRIX_CLANGXX clang++)
if(KESTRIX_CLANGXX)
    add_test(NAME metadata_fuzz COMMAND ${CMAKE_SOURCE_DIR}/tools/fuzz/run.sh 20 ${CMAKE_BINARY_DIR}/fuzz)
    set_tests_properties(metadata_fuzz PROPERTIES LABELS unit TIMEOUT 600)
endif()

# The folder import from the command line: kestrix-devtool import on folders the check script makes.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME devtool_import_folder
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/import_check.py $<TARGET_FILE:kestrix-devtool>)
set_tests_properties(devtool_import_folder PROPERTIES LABELS unit)

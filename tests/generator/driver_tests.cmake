# The build driver, the index page writers and the shared create-site path.
list(APPEND GENERATOR_TESTS
    DriverFixture.h
    IndexRowsTest.cpp
    IndexPageTest.cpp
    BuildDriverTest.cpp
)

list(APPEND IMAGING_TESTS
    ${CMAKE_CURRENT_LIST_DIR}/WriterFixture.h
    ${CMAKE_CURRENT_LIST_DIR}/PageProbes.h
    ${CMAKE_CURRENT_LIST_DIR}/ProductImageWriterTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProductPageTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DescriptionTokensTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OutputFoldersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SavedSetupsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ShippedFramesTest.cpp
)

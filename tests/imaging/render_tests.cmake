list(APPEND IMAGING_TESTS
    ${CMAKE_CURRENT_LIST_DIR}/FrameVarsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PictureScalingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WatermarkRendererTest.cpp
)

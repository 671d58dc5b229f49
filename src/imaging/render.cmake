target_sources(kestrix_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FrameVars.cpp ${CMAKE_CURRENT_LIST_DIR}/FrameVars.h
    ${CMAKE_CURRENT_LIST_DIR}/PictureScaling.cpp ${CMAKE_CURRENT_LIST_DIR}/PictureScaling.h
    ${CMAKE_CURRENT_LIST_DIR}/WatermarkRenderer.cpp ${CMAKE_CURRENT_LIST_DIR}/WatermarkRenderer.h
    ${CMAKE_CURRENT_LIST_DIR}/WatermarkModuleRender.cpp
)

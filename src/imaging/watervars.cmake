target_sources(kestrix_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/WaterVars.cpp ${CMAKE_CURRENT_LIST_DIR}/WaterVars.h
)

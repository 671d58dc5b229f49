target_sources(kestrix_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/IPTCpicture.cpp ${CMAKE_CURRENT_LIST_DIR}/IPTCpicture.h
    ${CMAKE_CURRENT_LIST_DIR}/MetadataDictionary.cpp ${CMAKE_CURRENT_LIST_DIR}/MetadataDictionary.h
)

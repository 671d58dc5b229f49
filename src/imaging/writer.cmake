target_sources(kestrix_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DescriptionTokens.cpp ${CMAKE_CURRENT_LIST_DIR}/DescriptionTokens.h
    ${CMAKE_CURRENT_LIST_DIR}/OutputFolders.cpp ${CMAKE_CURRENT_LIST_DIR}/OutputFolders.h
    ${CMAKE_CURRENT_LIST_DIR}/PictureFrame.cpp ${CMAKE_CURRENT_LIST_DIR}/PictureFrame.h
    ${CMAKE_CURRENT_LIST_DIR}/ProductImageJob.cpp ${CMAKE_CURRENT_LIST_DIR}/ProductImageJob.h
    ${CMAKE_CURRENT_LIST_DIR}/ProductImageWriter.cpp ${CMAKE_CURRENT_LIST_DIR}/ProductImageWriter.h
    ${CMAKE_CURRENT_LIST_DIR}/ProductPage.cpp ${CMAKE_CURRENT_LIST_DIR}/ProductPage.h
    ${CMAKE_CURRENT_LIST_DIR}/SavedSetups.cpp ${CMAKE_CURRENT_LIST_DIR}/SavedSetups.h
)

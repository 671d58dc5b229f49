list(APPEND APP_CORE_TESTS
    ConversionsTest.cpp
    DefaultFoldersTest.cpp
    FileTypesTest.cpp
    GetFolderItemModuleTest.cpp
    PictureTransformsTest.cpp
    PrefsTest.cpp
    RecentItemsTest.cpp
    StartupValuesTest.cpp
)

# Adding products, the folder import and the hidden product window, the progress window and the small dialogs.
list(APPEND MAINWINDOW_TESTS
    ProductWindowsSupport.h
    FolderImportTest.cpp
    Main1Test.cpp
    AddTextTest.cpp
    ProgressWinTest.cpp
    SmallWindowsTest.cpp
    SmallWindowsLayoutTest.cpp
    AddToMainWindowTest.cpp
)

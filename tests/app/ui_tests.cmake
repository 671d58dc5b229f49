list(APPEND APP_UI_TESTS
    AppUiSupport.cpp AppUiSupport.h
    AboutWinTest.cpp
    ApplicationTest.cpp
    EditSelectAllFieldTest.cpp
    MenuTest.cpp
    ResourcesTest.cpp
)

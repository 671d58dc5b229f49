target_sources(kestrix_core PRIVATE
    AppModule.cpp AppModule.h
    Conversions.cpp
    DefaultFolders.cpp
    FileTypes.cpp FileTypes.h
    GetFolderItemModule.cpp GetFolderItemModule.h
    PictureTransforms.cpp
    Prefs.cpp Prefs.h
    RecentItemsFile.cpp RecentItemsFile.h
    RecentItemsManager.cpp RecentItemsManager.h
    Roll.h
    StartupValues.cpp StartupValues.h
)

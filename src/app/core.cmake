target_sources(kestrix_core PRIVATE
    AppModule.cpp AppModule.h
    Conversions.cpp
    FileTypes.cpp FileTypes.h
    PictureTransforms.cpp
    Prefs.cpp Prefs.h
    RecentItemsManager.cpp RecentItemsManager.h
    Roll.h
)

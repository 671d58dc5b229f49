target_sources(kestrix_core PRIVATE
    AppModule.cpp AppModule.h
    Prefs.cpp Prefs.h
    RecentItemsManager.cpp RecentItemsManager.h
    Roll.h
)

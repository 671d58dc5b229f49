target_sources(kestrix_core PRIVATE
    Prefs.cpp Prefs.h
    Roll.h
)

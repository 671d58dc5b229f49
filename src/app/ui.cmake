# The shell's window side (menus, edit fields, About, the application object) and its core files (resources,
# the maker's site).
target_sources(kestrix_core PRIVATE
    MakerSite.cpp MakerSite.h
    Resources.cpp Resources.h
)
target_sources(kestrix_ui PRIVATE
    AboutWin.cpp AboutWin.h
    Application.cpp Application.h
    ConItem.h
    EditSelectAllField.cpp EditSelectAllField.h
    HCMenu.cpp HCMenu.h
    Menu.cpp Menu.h
    RecentItemsMenuItem.cpp RecentItemsMenuItem.h
    Subsystems.cpp Subsystems.h
)

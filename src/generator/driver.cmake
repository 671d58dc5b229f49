# The site build driver, the index page writers and the Create action's shared build path.
target_sources(kestrix_core PRIVATE
    CreateSite.h
    BuildDriver.cpp
    PreBuildChecks.cpp
    IndexScript.cpp
    ProductRow.cpp
    RowServices.cpp
    TopicsLine.cpp
)

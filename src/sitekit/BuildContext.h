#pragma once

#include <QString>

#include <optional>

/**
 * The values a build works out from the project for its pages, in place of the stored settings they come from. The
 * build makes them once when it starts (forBuild) and the build module carries them for the length of the run
 * (ShoppingcartFrontEnd.context()); every writer reads them there, so no writer assigns a stored setting and the
 * project is the same after a build as before. Writers that run outside a build (the coupon window, the ad hoc
 * sample page, tests of one writer) read the project's own values (ofProject), unless the caller runs them in a
 * context of its own (BuildContextScope).
 */
struct BuildContext {
    // Which index buttons the pages show (the stored prefs.TypePop: 0 both, 1 the index, 2 the albums); a build
    // makes the one page-set kind, 1.
    int pageSetKind = 0;
    // Products per index page (the stored prefs.spanpop, a number as text); a build puts every product on its one
    // index page.
    QString productsPerPage;

    bool showsIndexButton() const { return pageSetKind == 0 || pageSetKind == 1; }
    bool showsAlbumButton() const { return pageSetKind == 0 || pageSetKind == 2; }
    bool albumsFirst() const { return pageSetKind == 2; } // the order pages lead back to the album index

    static BuildContext ofProject();
    static BuildContext forBuild();
};

// Installs a context in the build module for the length of a run; the one before comes back when the run ends.
class BuildContextScope {
public:
    explicit BuildContextScope(const BuildContext& context);
    ~BuildContextScope();
    BuildContextScope(const BuildContextScope&) = delete;
    BuildContextScope& operator=(const BuildContextScope&) = delete;

private:
    std::optional<BuildContext> m_before;
};

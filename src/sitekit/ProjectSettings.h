#pragma once

#include <functional>
#include <memory>

struct Prefs;
struct ShoppingCart;
struct WaterVarsModule;
struct FrameVarsModule;
struct CartLinkedSettings;

/**
 * The stored settings every writer of the site reads: the page settings and products, the cart settings, the
 * watermark, the picture frame, and the settings of other modules that the cart section carries (the button theme
 * and its images, the delete title, the item count, the description alignment). A writer reads them through the run
 * it is handed (SiteRun::project). During a build they are the build's own copy, taken once when it starts
 * (BuildSnapshot), so every file of a site comes from one and the same project and no writer can change what the
 * user keeps; the member names are those of the modules they copy. Outside a build (a writer called by a window, or
 * by a test of one writer) they are the project's live settings.
 *
 * Only declared here: a source that reads a module's members includes that module's header itself.
 */
struct ProjectSettings {
    const Prefs& prefs;
    const ShoppingCart& shoppingcart;
    const WaterVarsModule& WaterVars;
    const FrameVarsModule& FrameVars;
    // Its entries point at the build's copy during a build; read them, never write through them.
    const CartLinkedSettings& linked;
};

// The settings as the windows keep them, live. The writers never read them this way: a writer reads the settings of
// the run it is handed (SiteRun::project), which for a run outside a build are these. Code outside the writers that
// shows or checks the project as it stands (the main window before a build, a run made for one writer) reads them
// here.
const ProjectSettings& liveProject();

// A copy of the settings, taken when it is made and unchanged while it lives. A build's run holds one (SiteRun::
// forBuild), so every writer of the build reads the same project; a caller that shows what the writers would make of
// settings not yet saved (a window's preview) makes one with those values put into the copy and hands it to a run of
// its own. Copies are independent: any number may live at once and end in any order.
class BuildSnapshot {
public:
    // The copy as the adjustment sees it, before the writers do.
    struct Copy {
        Prefs& prefs;
        ShoppingCart& shoppingcart;
        WaterVarsModule& WaterVars;
        FrameVarsModule& FrameVars;
    };
    BuildSnapshot();
    explicit BuildSnapshot(const std::function<void(Copy&)>& adjust);
    ~BuildSnapshot();
    BuildSnapshot(const BuildSnapshot&) = delete;
    BuildSnapshot& operator=(const BuildSnapshot&) = delete;
    // The settings the copy holds.
    const ProjectSettings& settings() const;

private:
    struct Stored;
    std::unique_ptr<Stored> m_stored;
};

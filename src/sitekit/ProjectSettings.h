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
 * and its images, the delete title, the item count, the description alignment). During a build they are the build's
 * own copy, taken once when it starts (BuildSnapshot), so every file of a site comes from one and the same project
 * and no writer can change what the user keeps; the member names are those of the modules they copy. Outside a
 * build (a writer called by a window, or by a test of one writer) they are the project's live settings.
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

// The settings of the running build, or the live settings outside a build.
const ProjectSettings& project();

// Copies the settings and hands the copy to the writers, through project(), for as long as it lives. Made by the
// build driver when a build starts; one before it comes back when it ends. A caller that shows what the writers
// would make of settings not yet saved (a window's preview) makes one with those values put into the copy.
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
    // The settings the copy holds, as project() gives them while it is the newest.
    const ProjectSettings& settings() const;

private:
    struct Stored;
    std::unique_ptr<Stored> m_stored;
    const ProjectSettings* m_before;
};

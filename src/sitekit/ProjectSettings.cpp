/*
 * Gives the writers one bundle of references that leads either to the global settings objects or
 * to a private copy of them. A snapshot copies the globals, aims its own bundle at the copies, and
 * then runs the caller's adjustment on them. Both kinds are read through the same type, so a
 * writer cannot tell which it holds.
 */
#include "sitekit/ProjectSettings.h"

#include "model/FrameVars.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "model/WaterVars.h"

namespace {

// Holds references rather than values, so a later change to a global shows here at once.
const ProjectSettings liveSettings { prefs, shoppingcart, WaterVars, FrameVars, cartLinkedSettings() };

} // namespace

struct BuildSnapshot::Stored {
    Prefs prefs;
    ShoppingCart shoppingcart;
    WaterVarsModule WaterVars;
    FrameVarsModule FrameVars;
    // The settings the cart section carries for other modules, and the links to them that the writers follow.
    int CurrentTheme;
    ButtonImageUrls buttonImages;
    bool descriptionAlignText;
    QString DeleteTitle;
    bool ShowNumberOfItemsInCart;
    QString ShowNumberOfItemsInCarttext;
    CartLinkedSettings linked;
    // Refers to the members above, so a Stored must stay at one address: a memberwise copy would
    // still read the original.
    ProjectSettings settings;

    // The "::" picks the globals; without it each member would be initialised from itself. The
    // unqualified names in linked and settings mean the members. The last link is null in a copy.
    explicit Stored(const CartLinkedSettings& live)
        : prefs(::prefs)
        , shoppingcart(::shoppingcart)
        , WaterVars(::WaterVars)
        , FrameVars(::FrameVars)
        , CurrentTheme(*live.CurrentTheme)
        , buttonImages(*live.buttonImages)
        , descriptionAlignText(*live.descriptionAlignText)
        , DeleteTitle(*live.DeleteTitle)
        , ShowNumberOfItemsInCart(*live.ShowNumberOfItemsInCart)
        , ShowNumberOfItemsInCarttext(*live.ShowNumberOfItemsInCarttext)
        , linked { &CurrentTheme, &buttonImages, &descriptionAlignText, &DeleteTitle, &ShowNumberOfItemsInCart,
            &ShowNumberOfItemsInCarttext, nullptr }
        , settings { prefs, shoppingcart, WaterVars, FrameVars, linked }
    {
    }
};

const ProjectSettings& liveProject()
{
    return liveSettings;
}

BuildSnapshot::BuildSnapshot()
    : BuildSnapshot([](Copy&) {})
{
}

BuildSnapshot::BuildSnapshot(const std::function<void(Copy&)>& adjust)
    : m_stored(std::make_unique<Stored>(cartLinkedSettings()))
{
    Copy copy { m_stored->prefs, m_stored->shoppingcart, m_stored->WaterVars, m_stored->FrameVars };
    // Runs after settings is bound, yet its changes are seen there, because settings refers to
    // these same objects.
    adjust(copy);
}

// Defined here because unique_ptr needs the complete Stored to delete it.
BuildSnapshot::~BuildSnapshot() = default;

const ProjectSettings& BuildSnapshot::settings() const
{
    return m_stored->settings;
}

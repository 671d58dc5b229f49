#pragma once

#include <QStringList>

#include <array>
#include <functional>

class Progress;

/**
 * What the Create action runs once the output folder, the project copy and the build options are settled: the
 * shipping default and the site build (ShoppingcartFrontEnd.SetDefaultShipping, then CreateRoll), reporting to
 * the progress window. The builder returns true only when the whole site was written: a build that failed
 * (it shows its own message) or that stopped at its e-mail settings check returns false, so that no page is
 * opened after it. Cancelling is read from shoppingcart.CancelEverything and the progress window.
 */
using SiteBuilder = std::function<bool(Progress& progress)>;

// Runs the installed builder, or the build driver when none is installed.
bool runSiteBuild(Progress& progress);
// Installs a builder (tests, tools); an empty one goes back to the build driver.
void setSiteBuilder(SiteBuilder builder);

// The call into the build driver: SetDefaultShipping, then CreateRoll. Until the driver is linked in, it builds
// nothing and returns false.
bool buildSiteWithDriver(Progress& progress);

/**
 * The product texts a build works on. The generated pages show each product's long description as its short
 * description and its name as its own option names; the build gets those copies in the product lists, and the
 * project gets its own texts back when the build ends (also when it fails), so a build never changes a product.
 */
class BuildProductCopies
{
public:
    BuildProductCopies();
    ~BuildProductCopies();
    BuildProductCopies(const BuildProductCopies&) = delete;
    BuildProductCopies& operator=(const BuildProductCopies&) = delete;

    // Puts the project's own product lists back now (the destructor then does nothing).
    void restore();

private:
    std::array<QStringList, 9> m_saved;
    bool m_restored = false;
};

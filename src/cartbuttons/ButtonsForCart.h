#pragma once

#include <QString>

#include <array>

#include "model/ButtonImages.h"
#include "sitekit/ProgramTemplate.h"
#include "sitekit/SiteRun.h"

/**
 * The cart and navigation buttons of the generated pages, and the button theme they are drawn in.
 *
 * The theme and the twelve custom images are settings: the button theme window, the custom theme window and the
 * project loader write them (the cart section of the project file carries them), the writers read them as the
 * build's copy holds them (run.project().linked). The writers take the run they write for, mutably for its twelve
 * copied flags alone (run.buttonCopies, SiteRun::CopiedButtonImages), which they advance as they copy: they say that a
 * button's image was already copied into the root of the output folder in the current phase of the run; the build
 * driver clears them with clearCopiedFlags() before the index pages and again before the cart and checkout pages, so
 * each image is copied at most once per phase however many rows show it.
 *
 * Each writer returns the text of one button; the page writer places it unchanged. Theme 0 is a plain form button,
 * 1 to 5 the images shipped in "buttons/cart1" to "cart5", 6 the user's image files, 7 the user's image addresses;
 * any other value is treated as an image theme "cart" followed by the number. In theme 6 a custom image that is not
 * there (empty path, folder or file gone) shows the button's "unable to find" message and "Error in " with the
 * writer's name, and the writer returns the empty text. A copy that fails otherwise (theme folder missing, output
 * folder not writable) shows "Error in " with the writer's name once per phase; the button keeps its markup.
 * Flags set while another output folder was chosen count as cleared. Captions, page names and image sources are escaped
 * for the place they land in (HTML attribute, script string, or both); the add-to-cart argument list is script the
 * caller built and goes in as given.
 *
 * Only the GUI thread touches the module and the runs.
 */
struct ButtonsForCartModule {
    // ---- Settings, saved with the project
    int CurrentTheme { 0 };
    // A full local file path in theme 6, an image address in theme 7; indexed by Image.
    ButtonImageUrls customImages;

    // ---- Navigation buttons (pages at any depth: depth is the number of folders between the page and the output
    // folder, 0 for the index, cart and checkout pages, 1 for the individual product pages)

    // Link to "viewcart" + suffix; query (without "?") is appended after "?" when not empty.
    static QString ButtonViewCartCreate(SiteRun& run, int depth, const QString& query);
    // Link to the album page; with useScriptVariable the page number comes from the cart page's `returnAlbum`.
    static QString ButtonViewAlbumCreate(SiteRun& run, int depth, bool useScriptVariable);
    // Link to "checkout" + suffix, the cart page from which the shopper goes on to the checkout page.
    static QString ButtonCheckoutCreate(SiteRun& run, int depth, const QString& query);
    // Link to an index page; with useScriptVariable the page number comes from the cart page's `returnIndex`;
    // tail follows the suffix.
    static QString ButtonViewIndexCreate(SiteRun& run, int depth, bool useScriptVariable, const QString& tail);

    // ---- Buttons of the product rows, the product pages and the checkout page

    // The add-to-cart button of one product row: argumentList is the complete argument list of the cart script's
    // setCookie call, as script; itemNumber names the row's anchor. The text holds no line end at all.
    static QString ButtonAddToCartCreate(
        SiteRun& run, const QString& argumentList, int depth, const QString& itemNumber);
    // Links to the neighbouring product page (a bare file name in the same folder as the page).
    static QString ButtonNextPageCreate(SiteRun& run, const QString& pageName, int depth);
    static QString ButtonPreviousPageCreate(SiteRun& run, const QString& pageName, int depth);
    // The checkout form's Submit Order button; throughEnterPage when the page also offers PayPal checkout.
    static QString ButtonSubmitCreate(SiteRun& run, bool throughEnterPage);

    // ---- Statements of the cart page's script (the cart pages lie in the output folder)

    // Change and Delete: statements of the product row loop, appending to `whattowrite`.
    static ProgramTemplate::Code ButtonChangeCreate(SiteRun& run);
    static ProgramTemplate::Code ButtonDeleteCreate(SiteRun& run);
    // Empty Cart: one statement for the total row; the same text at every depth.
    static ProgramTemplate::Code ButtonEmptyCartCreate(SiteRun& run, int depth);
    // Proceed to checkout: one document.write line opening address.
    static ProgramTemplate::Code ButtonCheckout1Create(SiteRun& run, const QString& address);
    // Proceed to checkout by submitting the cart page's form form77 (address is that form's action, not used here).
    static ProgramTemplate::Code ButtonCheckout1CreatePOST(SiteRun& run, const QString& address);

    // Sets the run's twelve copied flags (run.buttonCopies) to false: the start of a build phase.
    static void clearCopiedFlags(SiteRun::CopiedButtonImages& copies);
    // Back to the values at program start.
    void reset();

    /// The twelve button images (model/ButtonImages.h): the file in a theme folder and the name its copy bears in
    /// the output folder.
    using Image = ButtonImage;
    static QString themeFileName(Image image);
    static QString copyName(Image image);
    // The custom image setting of an image (its file path in theme 6, its address in theme 7).
    QString& customImage(Image image) { return customImages[std::size_t(image)]; }

private:
    // The theme the writers draw in: the build's, or the module's own outside a build.
    static int theme(const SiteRun& run);
    // The image source for the markup in themes 1 to 7 (theme 0 never asks): theme 7 gives the custom address,
    // theme 6 and the image themes copy the image into the output folder root while its copied flag is false and
    // give the prefix followed by the copy's name, advancing the run's copied flags (`copies`, run.buttonCopies). No
    // value means the writer fails: the messages are shown.
    struct Source {
        bool ok;
        QString src;
    };
    static Source imageSource(const SiteRun& run, SiteRun::CopiedButtonImages& copies, Image image,
        const QString& prefix, const char* writer, const char* notFound);
};

extern ButtonsForCartModule ButtonsForCart;

#include "cartbuttons/ButtonsForCart.h"

#include <QFileInfo>

#include "cartbuttons/ButtonText.h"
#include "model/GetFolderItemModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/AppPaths.h"
#include "platform/Notifier.h"
#include "platform/PathCodec.h"
#include "sitekit/SiteOutput.h"
#include "sitekit/SiteWriter.h"

ButtonsForCartModule ButtonsForCart;

namespace {

// The cart section of the project file saves and loads the theme and the custom images through these links.
// Only the one program-wide module is linked (a copy made in a test must never take the links over); the
// values the fallback held until now are kept.
[[maybe_unused]] const bool g_linked = [] {
    CartLinkedSettings& links = cartLinkedSettings();
    const auto link = [](auto*& entry, auto& member) {
        member = *entry;
        entry = &member;
    };
    link(links.CurrentTheme, ButtonsForCart.CurrentTheme);
    link(links.ButtonViewCartURL, ButtonsForCart.ButtonViewCartURL);
    link(links.ButtonCheckoutURL, ButtonsForCart.ButtonCheckoutURL);
    link(links.ButtonSubmitURL, ButtonsForCart.ButtonSubmitURL);
    link(links.ButtonDeleteURL, ButtonsForCart.ButtonDeleteURL);
    link(links.ButtonEmptyCartURL, ButtonsForCart.ButtonEmptyCartURL);
    link(links.ButtonViewIndexURL, ButtonsForCart.ButtonViewIndexURL);
    link(links.ButtonViewAlbumURL, ButtonsForCart.ButtonViewAlbumURL);
    link(links.ButtonNextPageURL, ButtonsForCart.ButtonNextPageURL);
    link(links.ButtonPreviousPageURL, ButtonsForCart.ButtonPreviousPageURL);
    link(links.ButtonEventHomeURL, ButtonsForCart.ButtonEventHomeURL);
    link(links.ButtonAddToCartURL, ButtonsForCart.ButtonAddToCartURL);
    link(links.ButtonChangeURL, ButtonsForCart.ButtonChangeURL);
    return true;
}();

} // namespace

namespace ButtonText {

QString depthPrefix(int depth)
{
    return QStringLiteral("../").repeated(depth);
}

void reportFailure(const char* writer)
{
    notifier().message(QStringLiteral("Error in ") + QLatin1String(writer));
}

} // namespace ButtonText

QString ButtonsForCartModule::themeFileName(Image image)
{
    switch (image) {
    case Image::ViewCart:
        return QStringLiteral("viewcartPic1.gif");
    case Image::ViewAlbum:
        return QStringLiteral("viewAlbumPic1.gif");
    case Image::Checkout:
        return QStringLiteral("CheckoutPic1.gif");
    case Image::Delete:
        return QStringLiteral("DeletePic1.gif");
    case Image::EmptyCart:
        return QStringLiteral("EmptycartPic1.gif");
    case Image::EventHome:
        return QStringLiteral("HomePic1.gif");
    case Image::ViewIndex:
        return QStringLiteral("viewIndexPic1.gif");
    case Image::NextPage:
        return QStringLiteral("NextpagePic1.gif");
    case Image::PreviousPage:
        return QStringLiteral("previousPagePic1.gif");
    case Image::Submit:
        return QStringLiteral("submitPic1.gif");
    case Image::AddToCart:
        return QStringLiteral("addToCartPic1.gif");
    case Image::Change:
        return QStringLiteral("ChangePic1.gif");
    }
    return QString();
}

QString ButtonsForCartModule::copyName(Image image)
{
    // The one image whose copy is named otherwise than its theme file.
    if (image == Image::AddToCart)
        return QStringLiteral("AddToCartPic1.gif");
    return themeFileName(image);
}

QString& ButtonsForCartModule::customImage(Image image)
{
    switch (image) {
    case Image::ViewCart:
        return ButtonViewCartURL;
    case Image::ViewAlbum:
        return ButtonViewAlbumURL;
    case Image::Checkout:
        return ButtonCheckoutURL;
    case Image::Delete:
        return ButtonDeleteURL;
    case Image::EmptyCart:
        return ButtonEmptyCartURL;
    case Image::EventHome:
        return ButtonEventHomeURL;
    case Image::ViewIndex:
        return ButtonViewIndexURL;
    case Image::NextPage:
        return ButtonNextPageURL;
    case Image::PreviousPage:
        return ButtonPreviousPageURL;
    case Image::Submit:
        return ButtonSubmitURL;
    case Image::AddToCart:
        return ButtonAddToCartURL;
    case Image::Change:
        break;
    }
    return ButtonChangeURL;
}

bool& ButtonsForCartModule::copiedFlag(Image image)
{
    switch (image) {
    case Image::ViewCart:
        return ButtonViewCartMade;
    case Image::ViewAlbum:
        return ButtonViewAlbumMade;
    case Image::Checkout:
        return ButtonCheckoutmade;
    case Image::Delete:
        return ButtonDeleteMade;
    case Image::EmptyCart:
        return ButtonEmptyCartMade;
    case Image::EventHome:
        return ButtonEventHomeMade;
    case Image::ViewIndex:
        return ButtonViewIndexmade;
    case Image::NextPage:
        return ButtonNextPageMade;
    case Image::PreviousPage:
        return ButtonPreviousPageMade;
    case Image::Submit:
        return ButtonSubmitMade;
    case Image::AddToCart:
        return ButtonAddToCartMade;
    case Image::Change:
        break;
    }
    return ButtonChangeMade;
}

ButtonsForCartModule::Source ButtonsForCartModule::imageSource(
    Image image, const QString& prefix, const char* writer, const char* notFound)
{
    const QString& custom = customImage(image);
    if (CurrentTheme == 7)
        return { true, custom };

    QString sourcePath;
    QString name;
    if (CurrentTheme == 6) {
        // A custom file that is not there fails like a path that names no folder: the site would only get a
        // broken image in its place.
        const QString item = custom.trimmed().isEmpty() ? QString() : GetFolderItemFromAbsolutePath(custom);
        if (item.isEmpty() || !QFileInfo(item).isFile()) {
            notifier().message(QLatin1String(notFound));
            ButtonText::reportFailure(writer);
            return { false, QString() };
        }
        sourcePath = item;
        name = PathCodec::fileName(item);
    } else {
        sourcePath
            = AppPaths::shippedDataPath(QStringLiteral("buttons/cart%1/").arg(CurrentTheme) + themeFileName(image));
        name = copyName(image);
    }

    const SiteWriter site(siteOutputFolder());
    if (site.root() != m_flagsFolder) {
        // Images copied into another output folder are not in this one.
        clearCopiedFlags();
        m_flagsFolder = site.root();
    }
    bool& copied = copiedFlag(image);
    if (!copied) {
        copied = true;
        // Reported once per phase: the button keeps its link, only the picture would be missing.
        if (!site.copyPicture(sourcePath, QString(), name))
            ButtonText::reportFailure(writer);
    }
    return { true, prefix + Prefs::URLEncode(name) };
}

void ButtonsForCartModule::clearCopiedFlags()
{
    for (int i = 0; i <= int(Image::Change); ++i)
        copiedFlag(Image(i)) = false;
}

void ButtonsForCartModule::reset()
{
    CurrentTheme = 0;
    for (int i = 0; i <= int(Image::Change); ++i)
        customImage(Image(i)).clear();
    clearCopiedFlags();
    m_flagsFolder.clear();
}

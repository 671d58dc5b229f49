#include "imaging/EmailAFriendLink.h"

#include "imaging/ProductImageWriter.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "sitekit/Escape.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

// It names the picture under the name the image writer gave it, so it lives beside that writer.
QString EmailAFriendHTML(const SiteRun& run, int index)
{
    if (index < 0 || index >= run.products.size()) {
        notifier().message(QStringLiteral("error in EmailAFriendHTML"));
        return QString();
    }
    // The picture under the name the image writer gave it, which tells apart products of the same name. A product
    // without a picture names none, and the friend page then shows no picture.
    const bool hasPicture = !fw::trim(run.products.value(index).imagePath).isEmpty();
    const QString href = QStringLiteral("EmailMe.php?img=")
        + (hasPicture ? Escape::urlComponent(::productImageName(run, index)) : QString()) + QStringLiteral("&desc=")
        + Escape::urlComponent(run.products.at(index).shortDescription);
    return QStringLiteral("<a href=\"%1\">").arg(Escape::htmlAttribute(href)) + run.project().shoppingcart.EAFsendButton
        + QStringLiteral("</a>") + QLatin1Char('\n');
}

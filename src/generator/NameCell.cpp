#include "generator/IndexRows.h"

#include "imaging/PictureFrame.h"
#include "imaging/ProductImageWriter.h"
#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "platform/Progress.h"
#include "sitekit/Escape.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/ShoppingcartFrontEnd.h"

namespace {

struct AlignWrapper {
    QString open;
    QString close;
};

AlignWrapper alignWrapper(const QString& code)
{
    const QString c = fw::trim(code);
    if (c == QLatin1String("0"))
        return {};
    QString align = QStringLiteral("Center");
    if (c == QLatin1String("2"))
        align = QStringLiteral("Right");
    else if (c == QLatin1String("3"))
        align = QStringLiteral("Left");
    return { QStringLiteral("<div align=\"%1\">").arg(align), QStringLiteral("</div>") };
}

} // namespace

QString CreateName(ShoppingcartFrontEndModule& m, int i)
{
    try {
        const AlignWrapper wrapper = alignWrapper(project().prefs.TmbAlnPop);
        if (i < 0 || i >= m.products.size())
            return QString();
        const QString& cr = App.KCr;

        const int last = int(m.products.size()) - 1;
        m.progress().setTexts(m.progressStepText,
            QStringLiteral("Creating html file for Image ") + QString::number(i + 1) + QStringLiteral(" for Roll")
                + m.NewRollName);
        // A page of one product is complete once its only row is written.
        m.progress().setValue(last > 0 ? i * 100 / last : 100);

        // The product's picture, thumbnail and own page; the thumbnail's size is read just below.
        QString longDescription = EncodingToHTMLpartial(m.products.value(i).description);
        imgCreate(i, longDescription);

        const QString name = m.products.at(i).name;
        const QString pageAddress = QStringLiteral("pages/") + Prefs::URLEncode(productPageName(i));
        const QString thumbAddress = QStringLiteral("thumbnails/") + Prefs::URLEncode(productImageName(i));
        const QString sdesc = m.products.value(i).shortDescription;
        const bool showShort = *project().linked.descriptionAlignText && !fw::trim(sdesc).isEmpty();
        const QString shortText = showShort ? EncodingToHTMLpartial(sdesc) : QString();
        const bool hasImage = !fw::trim(m.products.at(i).imagePath).isEmpty();
        const QString link = QStringLiteral("<a href=\"%1\">").arg(pageAddress) + cr;

        if (hasImage && project().shoppingcart.FrameImage)
            return CreatePictureFrame(thumbAddress, ImagePipeline.tmbwidth, ImagePipeline.tmbheight, 2, pageAddress);
        if (!hasImage && project().shoppingcart.FrameImage)
            return name + cr + shortText;
        QString cell = wrapper.open + link;
        if (hasImage) {
            // The thumbnail is the link's only content: its alt text, the product's name, names the link.
            cell += QStringLiteral("<img src=\"%1\" border=\"%2\"%3 alt=\"%4\">")
                        .arg(thumbAddress, Escape::htmlAttribute(project().prefs.TmbBdrPop),
                            *project().linked.descriptionAlignText ? QStringLiteral(" align=\"center\"") : QString(),
                            Escape::accessibleName(name))
                + QStringLiteral("</a>") + shortText;
        } else {
            cell += name + cr + shortText + QStringLiteral("</a>");
        }
        return cell + wrapper.close;
    } catch (...) {
        notifier().message(QStringLiteral("Error in CreateName"));
        return QString();
    }
}

/*
 * Builds the HTML pieces of a product row: the cell with picture or name, the quantity control,
 * the script expression that reads this control, and the encoded description for the cart.
 * CreateName has the product's images made first and then puts the cell together around the
 * thumbnail. CreateQuantity and SetSCQuantity both branch on prefs.PopupMenu1, so the expression
 * fits the control on the page; a change to one needs the other. CreateName, CreateQuantity and
 * SetSCDesc turn an exception into a message and an empty string.
 */
#include "app/AppModule.h"
#include "app/Prefs.h"
#include "cartsettings/ShoppingCart.h"
#include "generator/Escape.h"
#include "generator/ShoppingcartFrontEnd.h"
#include "imaging/PictureFrame.h"
#include "imaging/ProductImageWriter.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "platform/Progress.h"
#include "webcart/CartFormNames.h"

namespace {

// Either both strings are set or both are empty, so an opened div is closed again.
struct AlignWrapper {
    QString open;
    QString close;
};

AlignWrapper alignWrapper(const QString& code)
{
    // Blanks around the code do not count: " 2 " aligns Right. Whatever is not "0", "2" or "3", an
    // empty code included, is centered.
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

// The quantities each control kind offers, first one selected.
QList<int> quantityValues(int kind)
{
    QList<int> values;
    // The upper end is included when the steps reach it: range(0, 20, 2) gives 0, 2, 4 and so on
    // to 20, eleven values.
    const auto range = [&values](int from, int to, int step) {
        for (int v = from; v <= to; v += step)
            values << v;
    };
    switch (kind) {
    case 0:
        range(0, 10, 1);
        break;
    case 1:
        range(0, 15, 1);
        break;
    case 2:
        range(0, 20, 2);
        break;
    case 3:
        range(0, 50, 5);
        break;
    case 5:
        range(0, 1, 1);
        break;
    case 6:
        // Starts at 1, so this list offers no zero and 1 is preselected.
        range(1, 10, 1);
        break;
    // Kind 4 lands here too, but CreateQuantity writes a text field for it before it asks for a
    // list.
    default:
        break;
    }
    return values;
}

} // namespace

QString ShoppingcartFrontEndModule::CreateName(int i, int pageCount)
{
    (void)pageCount;
    try {
        const AlignWrapper wrapper = alignWrapper(prefs.TmbAlnPop);
        // Both lists are read with at() below, which needs a valid index. The descriptions are
        // read with value(), so a shorter list there just gives an empty text.
        if (i < 0 || i >= prefs.paths.size() || i >= prefs.contents.size())
            return QString();
        const QString& cr = App.KCr;

        // The highest index, not the count, so that the final row reaches 100: with five products
        // last is 4, and row 2 reports 200 / 4 = 50.
        const int last = int(prefs.contents.size()) - 1;
        progress().setTexts(progressStepText,
            QStringLiteral("Creating html file for Image ") + QString::number(i + 1) + QStringLiteral(" for Roll")
                + prefs.NewRollName);
        // A page of one product is complete once its only row is written.
        progress().setValue(last > 0 ? i * 100 / last : 100);

        // The product's picture, thumbnail and own page; the thumbnail's size is read just below.
        QString longDescription = EncodingToHTMLpartial(prefs.desc.value(i));
        imgCreate(i, longDescription);

        const QString name = prefs.contents.at(i);
        const QString pageAddress = QStringLiteral("pages/") + Prefs::URLEncode(productPageName(i));
        const QString thumbAddress = QStringLiteral("thumbnails/") + Prefs::URLEncode(productImageName(i));
        const QString sdesc = prefs.sdesc.value(i);
        // The one flag switches both the short description and the align attribute of the image
        // below. A description of blanks alone counts as none.
        const bool showShort = descriptionAlignText && !fw::trim(sdesc).isEmpty();
        const QString shortText = showShort ? EncodingToHTMLpartial(sdesc) : QString();
        const bool hasImage = !fw::trim(prefs.paths.at(i)).isEmpty();
        const QString link = QStringLiteral("<a href=\"%1\">").arg(pageAddress) + cr;

        // Framed cells return before the alignment wrapper is added, and the frame takes the bare
        // page address instead of the opened link.
        if (hasImage && shoppingcart.FrameImage)
            return CreatePictureFrame(thumbAddress, prefs.tmbwidth, prefs.tmbheight, 2, pageAddress);
        if (!hasImage && shoppingcart.FrameImage)
            return name + cr + shortText;
        // The wrapper parts are added untested, as alignment code "0" makes them empty.
        QString cell = wrapper.open + link;
        // With a picture the link closes right after the image and the short text follows outside
        // it; without one, the name and the short text both stand inside the link.
        if (hasImage) {
            cell += QStringLiteral("<img src=\"%1\" border=\"%2\"%3>")
                        .arg(thumbAddress, Escape::htmlAttribute(prefs.TmbBdrPop),
                            descriptionAlignText ? QStringLiteral(" align=\"center\"") : QString())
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

QString ShoppingcartFrontEndModule::CreateQuantity(int n, int k, bool single)
{
    try {
        // The shared key needs both the caller's single and the SingleOptionPulldown setting;
        // otherwise the control is named after its own n and k.
        const QString id = single && shoppingcart.SingleOptionPulldown ? QString::fromLatin1(CartForm::kPulldownKey)
                                                                       : CartForm::rowKey(n, k);
        const QString name = CartForm::quantityName(id);
        if (prefs.PopupMenu1 == 4)
            return QStringLiteral("<input name=\"%1\" size=\"5\" value=\"0\">").arg(name) + App.kcr1;
        const QList<int> values = quantityValues(prefs.PopupMenu1);
        // A kind without values gets no control at all rather than a select with nothing to
        // choose.
        if (values.isEmpty())
            return QString();
        QString html = QStringLiteral("<select name=\"%1\" size=\"1\">").arg(name) + App.kcr1;
        for (qsizetype v = 0; v < values.size(); ++v) {
            const QString number = QString::number(values.at(v));
            html += QStringLiteral("<option value=\"%1\"%2>%1</option>")
                        .arg(number, v == 0 ? QStringLiteral(" selected") : QString())
                + App.kcr1;
        }
        return html + QStringLiteral("</select>") + App.kcr1;
    } catch (...) {
        notifier().message(QStringLiteral("Error in Quantity"));
        return QString();
    }
}

// Returns script text, not a number. For the suffix "7" a select is read as
// document.form.Option7[document.form.Option7.selectedIndex].value, the text field of kind 4 as
// document.form.Option7.value.
QString ShoppingcartFrontEndModule::SetSCQuantity(const QString& suffix) const
{
    const QString control = QStringLiteral("document.form.Option") + suffix;
    if (prefs.PopupMenu1 == 4)
        return control + QStringLiteral(".value");
    return control + QStringLiteral("[") + control + QStringLiteral(".selectedIndex].value");
}

// globalIndex is a place in Contents1 and counts only if the entry there equals name; otherwise
// the thumbnail's file name is made from the name alone.
QString ShoppingcartFrontEndModule::SetSCDesc(
    const QString& name, const QString& option, const QString& sdesc, const QString& path, int globalIndex) const
{
    try {
        QString text;
        // A product without a picture has no thumbnail to show in the cart.
        if (shoppingcart.ShowImageinCart && !fw::trim(path).isEmpty()) {
            // The thumbnail is written under the product's (unique) output image name, so the cart names the same
            // file, whatever the source image file is called.
            const QString file = globalIndex >= 0 && globalIndex < Contents1.size() && Contents1.at(globalIndex) == name
                ? uniqueOutputImageName(Contents1, globalIndex)
                : outputImageName(name);
            // The file name is encoded as in every other address of the site, so "#", "%" or a quote in it cannot
            // cut the address short once the cart reads the description back.
            const QString address = shoppingcart.ShowImageinCartAdvanced
                ? shoppingcart.ShowImageinCartURL + QStringLiteral("/thumbnails/") + Prefs::URLEncode(file)
                : QStringLiteral("thumbnails/") + Prefs::URLEncode(file);
            text = QStringLiteral("<img src=\"") + address + QStringLiteral("\"><br>");
        }
        const QString item = outputImageName(name);
        const QString& custom = prefs.scdescCustom;
        QStringList parts;
        // The setting picks the parts and their order, joined by single spaces: 5 with "New",
        // "blue mug" and "large" gives "New blue mug large". An empty part still brings its space.
        // Numbers outside 1 to 9 give item and option.
        switch (prefs.scdesc) {
        case 1:
            parts = { item, option, sdesc };
            break;
        case 2:
            parts = { custom, item, option };
            break;
        case 3:
            parts = { custom, item, option, sdesc };
            break;
        case 4:
            parts = { sdesc, option };
            break;
        case 5:
            parts = { custom, sdesc, option };
            break;
        case 6:
            parts = { option };
            break;
        case 7:
            parts = { custom, option };
            break;
        case 8:
            parts = { sdesc };
            break;
        case 9:
            parts = { custom, sdesc };
            break;
        default:
            parts = { item, option };
            break;
        }
        // The image tag and the words are encoded as one text, so the file name in the address is
        // encoded twice and is still encoded after the cart has decoded the description once.
        return Prefs::URLEncode(text + parts.join(QLatin1Char(' ')));
    } catch (...) {
        notifier().message(QStringLiteral("Error in SetSCDesc"));
        return QString();
    }
}

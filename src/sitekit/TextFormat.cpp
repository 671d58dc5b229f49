/*
 * Builds the HTML put before and after three text blocks of a page from the numbered format, font
 * and size choices in the settings. htmlformat empties six strings of the frame and calls
 * buildBlock once per block; small helpers turn each stored number into an element, an attribute
 * or a font list. A style sheet class, when set, takes the place of all of that.
 */
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "sitekit/Escape.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

namespace {

// The settings of one text block and the two wrappers they make.
struct BlockLook {
    // The strings are references, so a BlockLook must not outlive the settings and the frame it
    // was made from. opening and closing are the results: buildBlock writes through them although
    // it gets the struct as const.
    const QString& format;
    const QString& align;
    const QString& font;
    const QString& size;
    bool bold;
    bool italic;
    bool underline;
    const QString& cssClass;
    QString& opening;
    QString& closing;
};

// An empty result means no element, and buildBlock then makes no old-style wrapper at all.
QString elementName(const QString& format)
{
    if (format == QLatin1String("0"))
        return QStringLiteral("p");
    // The length is checked first, so at(0) is never asked of an empty string and a value such as
    // 12 is not taken for H1.
    if (format.size() == 1 && format.at(0) >= QLatin1Char('1') && format.at(0) <= QLatin1Char('6'))
        return QStringLiteral("H") + format;
    if (format == QLatin1String("7"))
        return QStringLiteral("pre");
    return QString();
}

QString alignAttribute(const QString& align)
{
    if (align == QLatin1String("1"))
        return QStringLiteral(" align=\"center\"");
    if (align == QLatin1String("2"))
        return QStringLiteral(" align=\"right\"");
    if (align == QLatin1String("3"))
        return QStringLiteral(" align=\"left\"");
    return QString();
}

// The place in the table is the stored number, so reordering the faces would change the look of
// existing projects. Both 0 and an unknown number give an empty list.
QString faceList(const QString& font)
{
    static const char* const faces[]
        = { "", "Arial, Helvetica, sans-serif", "Times New Roman, Times, serif", "Courier New, Courier, mono",
              "Georgia, Times New Roman, Times, serif", "Verdana, Arial, Helvetica, sans-serif" };
    for (int i = 0; i < 6; ++i) {
        if (font == QString::number(i))
            return QLatin1String(faces[i]);
    }
    return QString();
}

// The closing text grows by prepending, so it mirrors the opening one. Format 2 with font 1, size
// 3 and bold opens H2, font, b and closes b, font, H2.
void buildBlock(const BlockLook& look)
{
    const QString element = elementName(look.format);
    if (!element.isEmpty()) {
        QString opening = QLatin1Char('<') + element + alignAttribute(look.align) + QLatin1Char('>');
        QString closing = QStringLiteral("</") + element + QLatin1Char('>');

        const QString face = faceList(look.font);
        const QString size = SiteRun::SetFontSize(fw::valInt(look.size));
        const bool noFont = look.font == QLatin1String("0");
        const bool noSize = look.size == QLatin1String("0");
        // For either setting 0 means unset, and only the attribute that is set gets written; with
        // both at 0 there is no font element.
        if (!noFont || !noSize) {
            if (noFont)
                opening += QStringLiteral("<font size=\"%1\">").arg(size);
            else if (noSize)
                opening += QStringLiteral("<font face=\"%1\">").arg(face);
            else
                opening += QStringLiteral("<font size=\"%1\" face= \"%2\">").arg(size, face);
            closing.prepend(QStringLiteral("</font> "));
        }
        if (look.bold) {
            opening += QStringLiteral("<b>");
            closing.prepend(QStringLiteral("</b>"));
        }
        if (look.italic) {
            opening += QStringLiteral("<i>");
            closing.prepend(QStringLiteral("</i>"));
        }
        if (look.underline) {
            opening += QStringLiteral("<u>");
            closing.prepend(QStringLiteral("</u>"));
        }
        look.opening = opening;
        look.closing = closing;
    }

    // A class of the merchant's own style sheet replaces every old-style choice.
    if (!look.cssClass.isEmpty() && !fw::equals(fw::trim(look.cssClass), QStringLiteral("none"))) {
        // This stands outside the element test, so a class also works with a format that names no
        // element.
        look.opening = QStringLiteral("<SPAN CLASS=\"%1\" >").arg(Escape::htmlAttribute(look.cssClass));
        look.closing = QStringLiteral("</SPAN>");
    }
}

} // namespace

// Clearing comes first because buildBlock leaves its targets alone when a block has neither a
// known format nor a class; the wrappers of an earlier call would otherwise remain.
void SiteRun::htmlformat(PageFrame& frame) const
{
    frame.fbody.clear();
    frame.fbodyend.clear();
    frame.hbody.clear();
    frame.hbodyend.clear();
    frame.rbody.clear();
    frame.rbodyend.clear();
    // The values are matched to the fields of BlockLook by position. Several neighbours have the
    // same type, so a swap would compile unnoticed.
    buildBlock({ project().prefs.FFr, project().prefs.Fa, project().prefs.FFt, project().prefs.Fs, project().prefs.FB,
        project().prefs.FI, project().prefs.FU, project().shoppingcart.CssB, frame.fbody, frame.fbodyend });
    buildBlock({ project().prefs.Hfr, project().prefs.Ha, project().prefs.Hft, project().prefs.Hs, project().prefs.HB,
        project().prefs.HI, project().prefs.HU, project().shoppingcart.CssA, frame.hbody, frame.hbodyend });
    buildBlock({ project().prefs.Rfr, project().prefs.Ra, project().prefs.rft, project().prefs.Rs, project().prefs.rb,
        project().prefs.RI, project().prefs.RU, project().shoppingcart.CssD, frame.rbody, frame.rbodyend });
}

// Choices 1 to 7 stand as they are, 8 to 14 become +1 to +7, and 15 to 21 become -1 to -7: 10
// gives +3 and 16 gives -2. Numbers outside 0 to 21 give an empty text.
QString SiteRun::SetFontSize(int size)
{
    if (size == 0)
        return QStringLiteral("none");
    if (size >= 1 && size <= 7)
        return QString::number(size);
    if (size >= 8 && size <= 14)
        return QStringLiteral("+") + QString::number(size - 7);
    if (size >= 15 && size <= 21)
        return QStringLiteral("-") + QString::number(size - 14);
    return QString();
}

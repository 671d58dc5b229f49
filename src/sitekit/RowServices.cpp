#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "sitekit/CartFormNames.h"
#include "sitekit/Escape.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

#include <QStringView>

#include <initializer_list>

namespace {

// The quantities each control kind offers, first one selected.
QList<int> quantityValues(int kind)
{
    QList<int> values;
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
        range(1, 10, 1);
        break;
    default:
        break;
    }
    return values;
}

// The options of a quantity list and its end, each followed by lineEnd; empty for a kind that is no list. Every
// product row has the same list, so the last one made is kept.
const QString& quantityOptions(int kind, const QString& lineEnd)
{
    thread_local int keptKind = -1;
    thread_local QString keptLineEnd;
    thread_local QString kept;
    if (kind == keptKind && lineEnd == keptLineEnd)
        return kept;
    const QList<int> values = quantityValues(kind);
    kept.clear();
    for (qsizetype v = 0; v < values.size(); ++v) {
        const QString number = QString::number(values.at(v));
        kept += QLatin1String("<option value=\"");
        kept += number;
        kept += v == 0 ? QLatin1String("\" selected>") : QLatin1String("\">");
        kept += number;
        kept += QLatin1String("</option>");
        kept += lineEnd;
    }
    if (!values.isEmpty()) {
        kept += QLatin1String("</select>");
        kept += lineEnd;
    }
    keptKind = kind;
    keptLineEnd = lineEnd;
    return kept;
}

} // namespace

QString SiteRun::CreateQuantity(int n, int k, bool single) const
{
    try {
        const bool fixedName = single && project().shoppingcart.SingleOptionPulldown;
        // The control is named by its column's caption, which a screen reader would not tie to it.
        const QString label = Escape::ariaLabel(project().prefs.title4field);
        const QString& lineEnd = context().rowLineEnd;
        const int kind = project().prefs.PopupMenu1;
        const QString& options = kind == 4 ? QString() : quantityOptions(kind, lineEnd);
        if (kind != 4 && options.isEmpty())
            return QString();
        QString html;
        html.reserve(48 + label.size() + lineEnd.size() + options.size());
        html += QLatin1String(kind == 4 ? "<input name=\"" : "<select name=\"");
        html += QLatin1String(CartForm::kQuantity);
        if (fixedName)
            html += QLatin1String(CartForm::kPulldownKey);
        else
            CartForm::appendRowKey(html, n, k);
        if (kind == 4) {
            fw::append(html, QLatin1String("\" size=\"5\" value=\"0\""), label, QLatin1Char('>'), lineEnd);
            return html;
        }
        fw::append(html, QLatin1String("\" size=\"1\""), label, QLatin1Char('>'), lineEnd, options);
        return html;
    } catch (...) {
        notifier().message(QStringLiteral("Error in Quantity"));
        return QString();
    }
}

QString SiteRun::SetSCQuantity(const QString& suffix) const
{
    return CartForm::SetSCQuantity(*this, suffix);
}

QString SiteRun::SetSCDesc(
    const QString& name, const QString& option, const QString& sdesc, const QString& path, int globalIndex) const
{
    try {
        QString text;
        // A product without a picture has no thumbnail to show in the cart.
        if (project().shoppingcart.ShowImageinCart && !fw::trim(path).isEmpty()) {
            // The thumbnail is written under the product's (unique) output image name, so the cart names the same
            // file, whatever the source image file is called.
            const QStringList& built = context().productNames;
            const QString file
                = globalIndex >= 0 && globalIndex < products.size() && products.at(globalIndex).name == name
                ? uniqueOutputImageName(built.size() == products.size() ? built : productNames(products), globalIndex)
                : outputImageName(name);
            // The file name is encoded as in every other address of the site, so "#", "%" or a quote in it cannot
            // cut the address short once the cart reads the description back.
            const QString address = project().shoppingcart.ShowImageinCartAdvanced
                ? project().shoppingcart.ShowImageinCartURL + QStringLiteral("/thumbnails/") + Prefs::URLEncode(file)
                : QStringLiteral("thumbnails/") + Prefs::URLEncode(file);
            text = QStringLiteral("<img src=\"") + address + QStringLiteral("\" alt=\"") + Escape::accessibleName(name)
                + QStringLiteral("\"><br>");
        }
        // The parts the setting names, one blank between each two.
        const QString& custom = project().prefs.scdescCustom;
        const auto add = [&text](std::initializer_list<QStringView> parts) {
            bool first = true;
            for (const QStringView part : parts) {
                if (!first)
                    text += QLatin1Char(' ');
                text += part;
                first = false;
            }
        };
        const auto item = [&name] { return outputImageName(name); };
        switch (project().prefs.scdesc) {
        case 1:
            add({ item(), option, sdesc });
            break;
        case 2:
            add({ custom, item(), option });
            break;
        case 3:
            add({ custom, item(), option, sdesc });
            break;
        case 4:
            add({ sdesc, option });
            break;
        case 5:
            add({ custom, sdesc, option });
            break;
        case 6:
            add({ option });
            break;
        case 7:
            add({ custom, option });
            break;
        case 8:
            add({ sdesc });
            break;
        case 9:
            add({ custom, sdesc });
            break;
        default:
            add({ item(), option });
            break;
        }
        return Prefs::URLEncode(text);
    } catch (...) {
        notifier().message(QStringLiteral("Error in SetSCDesc"));
        return QString();
    }
}

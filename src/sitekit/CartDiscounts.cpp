#include "sitekit/CartDiscounts.h"

#include "model/AppModule.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "sitekit/CartScriptValues.h"
#include "sitekit/Escape.h"
#include "sitekit/ProgramTemplate.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

namespace ShoppingcartBackend {

namespace T = ProgramTemplate;

namespace {

    // One discount level: the threshold it must pass, its level and its unit (0 percent, else an amount).
    struct Level {
        const QString* start;
        const QString* level;
        int unit;
        const char* startName;
        const char* levelName;
    };

    // The levels of the first chosen kind, and whether the test is on the item count; none when no kind is chosen.
    QList<Level> chosenLevels(const SiteRun& run, bool& onCount)
    {
        const ShoppingCart& s = run.project().shoppingcart;
        onCount = false;
        if (s.DiscountType1 || s.DiscountType2) {
            onCount = !s.DiscountType1;
            return { { &s.Discountstart, &s.DiscountLevel, s.DiscountUnit, "discount threshold", "discount" } };
        }
        if (s.DiscountType3) {
            return {
                { &s.discountstart1, &s.DiscountLevel1, s.DiscountUnit1, "threshold of discount tier 1",
                    "discount of tier 1" },
                { &s.discountstart2, &s.DiscountLevel2, s.DiscountUnit2, "threshold of discount tier 2",
                    "discount of tier 2" },
                { &s.discountstart3, &s.DiscountLevel3, s.DiscountUnit3, "threshold of discount tier 3",
                    "discount of tier 3" },
            };
        }
        return {};
    }

    // A tier without a threshold is left out; the one-level kinds always have theirs.
    bool levelUsed(const Level& level, bool tiers)
    {
        return !tiers || !level.start->isEmpty();
    }

    // The message and the discount label: no quotes, each line end a "<BR>"; the merchant's markup stays.
    QString cleaned(const QString& text)
    {
        QString out = text;
        out.remove(QLatin1Char('"'));
        out.remove(QLatin1Char('\''));
        out.replace(QStringLiteral("\r\n"), QStringLiteral("<BR>"));
        out.replace(QLatin1Char('\n'), QStringLiteral("<BR>"));
        out.replace(QLatin1Char('\r'), QStringLiteral("<BR>"));
        return out;
    }

    // The statement that sets DiscountAmt from a level.
    T::Code levelAmount(const Level& level)
    {
        if (level.unit == 0)
            return T::Script() << "Total * " << T::decimal(QString::number(fw::val(*level.level) / 100.0, 'g', 12))
                               << ";}";
        return T::Script() << T::decimal(CartScript::number(*level.level)) << ";}";
    }

    // An amount in whole cents: the product is read back at 12 significant digits first, as round() does.
    T::Code inCents(const T::Code& amount)
    {
        return T::Script() << "Math.round(parseFloat((" << amount << " * 100).toPrecision(12))) / 100";
    }

} // namespace

T::Code CreateDiscounts(const SiteRun& run, const QString& columnCount)
{
    try {
        const ShoppingCart& s = run.project().shoppingcart;
        if (!s.Discount && !s.CouponsEnabled)
            return T::Code();
        const T::Code cr = T::whitespace(App.KCr);
        const QString span = QString::number(fw::valInt(columnCount));
        const QString spanWide = QString::number(fw::valInt(columnCount) + 2);
        const QString sign = Escape::htmlText(run.context().currencySign);

        T::Script text;
        text << cr << "DiscountAmt =0;" << cr;
        bool onCount = false;
        const QList<Level> levels = s.Discount ? chosenLevels(run, onCount) : QList<Level>();
        if (s.Discount && !levels.isEmpty()) {
            const bool tiers = levels.size() > 1;
            for (const Level& level : levels) {
                if (!levelUsed(level, tiers))
                    continue;
                text << (onCount ? T::Fixed(" if (TotalQuant > ") : T::Fixed(" if (Total > "))
                     << T::decimal(CartScript::number(*level.start)) << ") { DiscountAmt = " << levelAmount(level)
                     << cr;
            }
            if (!s.DiscountPopText.isEmpty()) {
                text << "   whattowrite += \"<tr><td colspan=\\\"" << T::jsText(spanWide) << "\\\"> <BR>"
                     << T::jsText(cleaned(s.DiscountPopText)) << "<BR></td>\"" << cr << "   whattowrite += \"</tr>\""
                     << cr;
            }
        }
        if (s.CouponsEnabled)
            text << ProgramTemplate::fill(QStringLiteral("sitekit/coupon-discount.js"), {});
        else
            text << "var CouponTaken = false;" << cr;
        // No discount takes the total below zero; amounts are whole cents.
        text << "DiscountAmt = " << inCents(T::fixed("DiscountAmt")) << ";" << cr
             << "if (!(DiscountAmt > 0)) { DiscountAmt = 0; }" << cr
             << "if (DiscountAmt > Total) { DiscountAmt = Total; }" << cr;
        // One line, named by what it takes off: the store's discount, or the coupon by its code. The items, the fee
        // and this line add up with the lines below to the total; no line of its own repeats the sum so far.
        const QString label = s.Discount ? cleaned(s.DiscountCheckoutText) : QString();
        text << "if (DiscountAmt > 0) {   whattowrite += \"<tr class=\\\"CODiscountLine\\\"><td colspan=\\\""
             << T::jsText(span) << "\\\"> &nbsp;</td>\"" << cr
             << "   whattowrite += \"<td>\" + (CouponTaken ? \"Coupon \" + cartText(X41[0]) : \"" << T::jsText(label)
             << "\")" << cr << " whattowrite += \"<input name=\\\"pdiscount\\\"\"" << cr
             << " whattowrite += \"  type=hidden value=\\\"\"+round(DiscountAmt)+\"\\\"></td>\";" << cr
             << (s.FinalAlignleft ? T::Fixed("   whattowrite += \"<td align =left>- ")
                                  : T::Fixed("   whattowrite += \"<td align = center>- "))
             << T::jsText(sign) << "\"+ round(DiscountAmt)+ \"</td></tr>\"}" << cr;
        text << "Total = " << inCents(T::fixed("(Total - DiscountAmt)")) << ";" << cr << cr << cr;
        return text;
    } catch (...) {
        notifier().message(QStringLiteral("Error in createDiscounts"));
        return T::Code();
    }
}

QList<AppliedLevel> discountLevels(const SiteRun& run, bool* onCount)
{
    bool count = false;
    QList<AppliedLevel> applied;
    const QList<Level> levels = run.project().shoppingcart.Discount ? chosenLevels(run, count) : QList<Level>();
    for (const Level& level : levels) {
        if (levelUsed(level, levels.size() > 1))
            applied << AppliedLevel { CartScript::number(*level.start), CartScript::number(*level.level),
                level.unit == 0 };
    }
    if (onCount)
        *onCount = count;
    return applied;
}

bool checkDiscountSettings(const SiteRun& run)
{
    if (!run.project().shoppingcart.Discount)
        return true;
    bool ok = true;
    bool onCount = false;
    const QList<Level> levels = chosenLevels(run, onCount);
    const bool tiers = levels.size() > 1;
    const auto check = [&ok](const QString& value, const char* name) {
        if (CartScript::isDecimalNumber(value))
            return;
        ok = false;
        notifier().message(QStringLiteral("The %1 \"%2\" is not a number. Please enter it as digits with at most "
                                          "one \".\", for example 10.")
                               .arg(QLatin1String(name), value));
    };
    for (const Level& level : levels) {
        if (!levelUsed(level, tiers))
            continue;
        check(*level.start, level.startName);
        check(*level.level, level.levelName);
    }
    return ok;
}

} // namespace ShoppingcartBackend

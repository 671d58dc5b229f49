/*
 * Turns a run's shipping settings into the mode that applies, the methods offered and the value
 * ranges, and checks the texts that go with them. Nothing is kept between calls: each one reads
 * run.project() again. Prices stay texts throughout, and only the bounds become numbers, in
 * rangesOf. checkShippingSettings builds on the other functions, so it checks the prices that the
 * current mode and ranges use.
 */
#include "sitekit/ShippingRules.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "sitekit/CartScriptValues.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

namespace ShippingRules {

namespace {

    // The upper bounds of the four ranges, as the settings read now hold them (a build's own copy during a build).
    std::array<const QString*, 4> bounds(const SiteRun& run)
    {
        // The pointers lead into the run's settings, so they may be used only while those settings
        // stay in place.
        const Prefs& p = run.project().prefs;
        return { &p.M1Text, &p.M2Text, &p.M3Text, &p.M4Text };
    }

    Method priced(const char* value, const QString& name, const QString& flat, const char* flatName,
        std::array<const QString*, 4> prices, int methodDigit)
    {
        Method m;
        m.value = QLatin1String(value);
        m.name = name;
        m.flatPrice = flat;
        m.flatPriceName = QLatin1String(flatName);
        for (size_t r = 0; r < 4; ++r) {
            m.rangePrices[r] = *prices[r];
            // The first digit is the range, the second the method: r = 1 with methodDigit 3 gives
            // "M23Text".
            m.rangePriceNames[r] = QStringLiteral("M%1%2Text").arg(r + 1).arg(methodDigit);
        }
        return m;
    }

    // Only ever lowers ok, so a run of calls reports each bad text and a later good one cannot
    // hide an earlier failure.
    void checkNumber(bool& ok, const QString& text, const QString& what)
    {
        // A blank text passes, as a price or bound left out.
        if (fw::trim(text).isEmpty() || CartScript::isDecimalNumber(text))
            return;
        ok = false;
        notifier().message(QStringLiteral("%1 \"%2\" is not a number. Please enter it as digits with at most one "
                                          "\".\", for example 4.50.")
                               .arg(what, text));
    }

} // namespace

Mode mode(const SiteRun& run)
{
    if (run.project().prefs.oneship)
        return Mode::Flat;
    if (run.project().prefs.SomeShip)
        return Mode::ByCount;
    if (run.project().shoppingcart.SomeShip2)
        return Mode::BySubtotal;
    return Mode::None;
}

QList<Method> offeredMethods(const SiteRun& run)
{
    // A method switched off leaves no gap: with only twodaybox and zeroshipbox on, two-day is
    // index 0 and no shipping index 1.
    QList<Method> methods;
    if (run.project().prefs.GroundBox)
        methods << priced("ground", run.project().prefs.Ground, run.project().prefs.S1Text, "S1Text",
            { &run.project().prefs.M11Text, &run.project().prefs.M21Text, &run.project().prefs.M31Text,
                &run.project().prefs.M41Text },
            1);
    if (run.project().prefs.twodaybox)
        methods << priced("twoday", run.project().prefs.twoday, run.project().prefs.S2Text, "S2Text",
            { &run.project().prefs.M12Text, &run.project().prefs.M22Text, &run.project().prefs.M32Text,
                &run.project().prefs.M42Text },
            2);
    if (run.project().prefs.overnightBox)
        methods << priced("overnight", run.project().prefs.overnight, run.project().prefs.S3Text, "S3Text",
            { &run.project().prefs.M13Text, &run.project().prefs.M23Text, &run.project().prefs.M33Text,
                &run.project().prefs.M43Text },
            3);
    if (run.project().prefs.zeroshipbox) {
        // Its price texts stay empty, so callers must test noShipping before they read a price.
        Method none;
        none.value = QStringLiteral("zeroship");
        none.name = run.project().prefs.zeroshiptext;
        none.noShipping = true;
        methods << none;
    }
    return methods;
}

QList<Range> rangesOf(const std::array<QString, 4>& bounds)
{
    double value[4];
    for (size_t k = 0; k < 4; ++k)
        value[k] = fw::val(bounds[k]);
    // The bounds that grow from the first one end their ranges; the range after the last of them takes every value
    // above it. Range 4 has no fifth after it, so it is open whatever its own bound, which only switches it on. A
    // first bound of 0 (or none) that no bound grows from ends nothing: one range takes every value.
    int growing = 1;
    // Counts the leading bounds that strictly grow: 50, 1000, 0, 0 gives 2, while 50, 50, 100, 0
    // stops at 1 because equal bounds do not grow. The test against 4 comes first and keeps the
    // index inside the array.
    while (growing < 4 && value[growing - 1] < value[growing])
        ++growing;
    // The zero-based index of the last range: 2 growing bounds give ranges 1 to 3, and all 4
    // growing still give only range 4.
    const int ending = growing == 4 ? 3 : (growing == 1 && value[0] <= 0 ? 0 : growing);
    QList<Range> list;
    for (int k = 0; k <= ending; ++k) {
        Range r;
        r.number = k + 1;
        if (k > 0) {
            r.hasLower = true;
            // The bound before is this range's lower end, so neighbours meet without gap or
            // overlap.
            r.lower = value[k - 1];
            r.lowerText = fw::trim(bounds[size_t(k - 1)]);
        }
        // The open range still gets its own bound as upper, such as 0 after 50 and 1000, so
        // readers must test open first.
        r.open = k == ending;
        r.upper = value[k];
        r.upperText = fw::trim(bounds[size_t(k)]);
        list << r;
    }
    return list;
}

QList<Range> ranges(const SiteRun& run)
{
    const std::array<const QString*, 4> limits = bounds(run);
    return rangesOf({ *limits[0], *limits[1], *limits[2], *limits[3] });
}

bool checkShippingSettings(const SiteRun& run)
{
    bool ok = true;
    const Mode m = mode(run);
    if (m == Mode::None)
        return ok;
    const QList<Range> list = ranges(run);
    for (const Method& method : offeredMethods(run)) {
        if (method.noShipping)
            continue;
        if (m == Mode::Flat) {
            checkNumber(ok, method.flatPrice, QStringLiteral("The %1 shipping cost").arg(method.name));
            continue;
        }
        // Only the ranges that exist are checked: with bounds 50 and 1000 the price of range 4 is
        // not looked at.
        for (const Range& r : list)
            checkNumber(ok, method.rangePrices[size_t(r.number - 1)],
                QStringLiteral("The %1 shipping cost of range %2").arg(method.name).arg(r.number));
    }
    // All four bounds are checked, even those past the last range, since a mistyped one may be
    // what ended the growth.
    if (m != Mode::Flat) {
        const std::array<const QString*, 4> limits = bounds(run);
        for (size_t k = 0; k < limits.size(); ++k)
            checkNumber(ok, *limits[k], QStringLiteral("The shipping range bound %1").arg(k + 1));
    }
    return ok;
}

} // namespace ShippingRules

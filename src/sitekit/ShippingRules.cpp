#include "sitekit/ShippingRules.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "sitekit/CartScriptValues.h"
#include "sitekit/ProjectSettings.h"

namespace ShippingRules {

namespace {

    // The upper bounds of the four ranges, as the settings read now hold them (a build's own copy during a build).
    std::array<const QString*, 4> bounds()
    {
        const Prefs& p = project().prefs;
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
            m.rangePriceNames[r] = QStringLiteral("M%1%2Text").arg(r + 1).arg(methodDigit);
        }
        return m;
    }

    void checkNumber(bool& ok, const QString& text, const QString& what)
    {
        if (fw::trim(text).isEmpty() || CartScript::isDecimalNumber(text))
            return;
        ok = false;
        notifier().message(QStringLiteral("%1 \"%2\" is not a number. Please enter it as digits with at most one "
                                          "\".\", for example 4.50.")
                               .arg(what, text));
    }

} // namespace

Mode mode()
{
    if (project().prefs.oneship)
        return Mode::Flat;
    if (project().prefs.SomeShip)
        return Mode::ByCount;
    if (project().shoppingcart.SomeShip2)
        return Mode::BySubtotal;
    return Mode::None;
}

QList<Method> offeredMethods()
{
    QList<Method> methods;
    if (project().prefs.GroundBox)
        methods << priced("ground", project().prefs.Ground, project().prefs.S1Text, "S1Text",
            { &project().prefs.M11Text, &project().prefs.M21Text, &project().prefs.M31Text, &project().prefs.M41Text },
            1);
    if (project().prefs.twodaybox)
        methods << priced("twoday", project().prefs.twoday, project().prefs.S2Text, "S2Text",
            { &project().prefs.M12Text, &project().prefs.M22Text, &project().prefs.M32Text, &project().prefs.M42Text },
            2);
    if (project().prefs.overnightBox)
        methods << priced("overnight", project().prefs.overnight, project().prefs.S3Text, "S3Text",
            { &project().prefs.M13Text, &project().prefs.M23Text, &project().prefs.M33Text, &project().prefs.M43Text },
            3);
    if (project().prefs.zeroshipbox) {
        Method none;
        none.value = QStringLiteral("zeroship");
        none.name = project().prefs.zeroshiptext;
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
    while (growing < 4 && value[growing - 1] < value[growing])
        ++growing;
    const int ending = growing == 4 ? 3 : (growing == 1 && value[0] <= 0 ? 0 : growing);
    QList<Range> list;
    for (int k = 0; k <= ending; ++k) {
        Range r;
        r.number = k + 1;
        if (k > 0) {
            r.hasLower = true;
            r.lower = value[k - 1];
            r.lowerText = fw::trim(bounds[size_t(k - 1)]);
        }
        r.open = k == ending;
        r.upper = value[k];
        r.upperText = fw::trim(bounds[size_t(k)]);
        list << r;
    }
    return list;
}

QList<Range> ranges()
{
    const std::array<const QString*, 4> limits = bounds();
    return rangesOf({ *limits[0], *limits[1], *limits[2], *limits[3] });
}

bool checkShippingSettings()
{
    bool ok = true;
    const Mode m = mode();
    if (m == Mode::None)
        return ok;
    const QList<Range> list = ranges();
    for (const Method& method : offeredMethods()) {
        if (method.noShipping)
            continue;
        if (m == Mode::Flat) {
            checkNumber(ok, method.flatPrice, QStringLiteral("The %1 shipping cost").arg(method.name));
            continue;
        }
        for (const Range& r : list)
            checkNumber(ok, method.rangePrices[size_t(r.number - 1)],
                QStringLiteral("The %1 shipping cost of range %2").arg(method.name).arg(r.number));
    }
    if (m != Mode::Flat) {
        const std::array<const QString*, 4> limits = bounds();
        for (size_t k = 0; k < limits.size(); ++k)
            checkNumber(ok, *limits[k], QStringLiteral("The shipping range bound %1").arg(k + 1));
    }
    return ok;
}

} // namespace ShippingRules

/*
 * Turns the stored pick list and tax test of the cart pages back into a list of regions, and a
 * list of regions into those texts again. readTaxRegions cuts the options out of the pick list,
 * decodes them, then marks as taxed the regions whose codes the tax test quotes.
 * makeTaxRegionTexts goes the other way, and currentTaxRegionTexts chains the two, so stored texts
 * come out in the present form. Both directions share the option strings below, so writer and
 * reader have to change together. The built-in tables give starting lists with no marks.
 */
#include "sitekit/TaxRegions.h"

#include "model/AppModule.h"
#include "model/ShoppingCart.h"
#include "sitekit/Escape.h"
#include "sitekit/ProjectSettings.h"

#include <optional>

namespace {

// The two blanks before value= are part of what the reader searches for, so tidying them would
// stop it from finding the default option in texts already stored. The opening quote of the value
// is not included: optionLines adds it and readTaxRegions skips it.
const QString kDefaultOption = QStringLiteral("<option selected  value=");
const QString kPlainOption = QStringLiteral("<option value=");
const QString kSelectEnd = QStringLiteral("</select>");

// Letter case is ignored, so tags written in capitals are found too; gives -1 when there is no
// match.
qsizetype find(const QString& text, const QString& what)
{
    return text.indexOf(what, 0, Qt::CaseInsensitive);
}

// The text after the first `what`, or the whole text when it has none.
QString after(const QString& text, QChar what)
{
    const qsizetype at = text.indexOf(what);
    return at < 0 ? text : text.mid(at + 1);
}

// The text before the first `what`, or the whole text when it has none.
QString before(const QString& text, QChar what)
{
    const qsizetype at = text.indexOf(what);
    return at < 0 ? text : text.left(at);
}

// Character references as the writer makes them (and the common named ones) back into characters; anything
// else stays as it stands, so texts written before the escaping read back unchanged.
QString decodeReferences(const QString& text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    static const QList<QPair<QString, QString>> named = {
        { QStringLiteral("amp"), QStringLiteral("&") },
        { QStringLiteral("lt"), QStringLiteral("<") },
        { QStringLiteral("gt"), QStringLiteral(">") },
        { QStringLiteral("quot"), QStringLiteral("\"") },
        { QStringLiteral("apos"), QStringLiteral("'") },
    };
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype semicolon = text.indexOf(QLatin1Char(';'), i);
        // A reference must close within ten characters of its ampersand, which leaves room for the
        // longest plain hexadecimal one, #x10FFFF. An ampersand with no semicolon that near is
        // ordinary text.
        if (text.at(i) != QLatin1Char('&') || semicolon < 0 || semicolon - i > 10) {
            out += text.at(i);
            continue;
        }
        const QString name = text.mid(i + 1, semicolon - i - 1);
        QString replacement;
        if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            // Both forms give a code point: #x41 is read as hexadecimal 41 and #65 as decimal 65,
            // and each stands for the letter A.
            const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                        : name.mid(1).toUInt(&ok, 10);
            const char32_t character = code;
            // Zero and numbers above the last Unicode code point give no replacement, so such a
            // reference stays in the text as written.
            if (ok && code > 0 && code <= 0x10FFFF)
                replacement = QString::fromUcs4(&character, 1);
        } else {
            for (const auto& [entity, character] : named) {
                if (name == entity)
                    replacement = character;
            }
        }
        // For an unknown reference only the ampersand is copied; the loop then takes the
        // characters after it one by one.
        if (replacement.isEmpty()) {
            out += text.at(i);
            continue;
        }
        out += replacement;
        // Jumps past the reference, so decoded text is not decoded again: &amp;lt; becomes &lt;
        // and goes no further.
        i = semicolon;
    }
    return out;
}

// Reads one double-quoted script string whose opening quote is at `open`, as the script reads it; `end` gets
// the place after its closing quote. No value when the string is not closed.
std::optional<QString> readScriptString(const QString& text, qsizetype open, qsizetype& end)
{
    QString value;
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            end = i + 1;
            return value;
        }
        // A backslash that is the very last character is kept as it is; the string is then
        // unclosed and the caller gets no value.
        if (c != QLatin1Char('\\') || i + 1 >= text.size()) {
            value += c;
            continue;
        }
        const QChar e = text.at(++i);
        // Reads that many hexadecimal digits after position i, which stands on the x or u. On
        // success i moves to the last digit, as the loop itself adds one more: \x41 gives A. On
        // failure i stays put and the letter itself is kept, so \xZZ reads as xZZ.
        const auto hex = [&](int digits) {
            bool ok = false;
            const uint code = text.mid(i + 1, digits).toUInt(&ok, 16);
            if (!ok || i + digits >= text.size())
                return false;
            value += QChar(char16_t(code));
            i += digits;
            return true;
        };
        switch (e.unicode()) {
        case 'r':
            value += QLatin1Char('\r');
            break;
        case 'n':
            value += QLatin1Char('\n');
            break;
        case 't':
            value += QLatin1Char('\t');
            break;
        case 'x':
            if (!hex(2))
                value += e;
            break;
        case 'u':
            if (!hex(4))
                value += e;
            break;
        default:
            value += e; // \\, \", \' and any other escaped character stand for themselves
        }
    }
    return std::nullopt;
}

// Each region needs exactly one option, in list order, because makeTaxRegionTexts uses the same
// row numbers for its preselection lines.
QString optionLines(const QList<TaxRegion>& regions, qsizetype defaultRow)
{
    const QString& cr = App.KCr;
    QString lines;
    for (qsizetype i = 0; i < regions.size(); ++i) {
        lines += (i == defaultRow ? kDefaultOption : kPlainOption) + QLatin1Char('"')
            + Escape::htmlAttribute(regions[i].code) + QStringLiteral("\">") + Escape::htmlText(regions[i].name)
            + QStringLiteral("</option>") + cr;
    }
    return lines + kSelectEnd + cr;
}

// Names the regions by their row, so a table is written once.
QList<TaxRegion> regionsFrom(std::initializer_list<std::pair<const char*, const char*>> rows)
{
    QList<TaxRegion> regions;
    regions.reserve(qsizetype(rows.size()));
    // The tables are read as Latin-1, so a name outside that set needs another conversion. The two
    // marks keep their default of false.
    for (const auto& [name, code] : rows)
        regions.append({ QString::fromLatin1(name), QString::fromLatin1(code) });
    return regions;
}

} // namespace

// The first pass consumes rest from the front, option by option; the second walks the quoted
// strings of the tax test. Without options the result is empty, whatever the test holds.
QList<TaxRegion> readTaxRegions(const QString& salesExempt, const QString& salesExemptList)
{
    QList<TaxRegion> regions;
    // Drops the message and the opening select tag by cutting through the first '>', so the
    // message must not hold a bare one.
    QString rest = after(salesExempt, QLatin1Char('>')).trimmed();
    while (!rest.isEmpty()) {
        const qsizetype selected = find(rest, kDefaultOption);
        const qsizetype plain = find(rest, kPlainOption);
        if (selected < 0 && plain < 0)
            break;
        // Whichever kind of option starts first is next. With a default option at 30 and a plain
        // one at 0, the plain one is taken and the default waits for a later pass.
        const bool isDefault = selected >= 0 && (plain < 0 || selected < plain);
        // The extra one steps over the opening quote, so rest now begins with the code itself.
        rest = isDefault ? rest.mid(selected + kDefaultOption.size() + 1) : rest.mid(plain + kPlainOption.size() + 1);
        // An option counts only while the end of the list is still ahead. Otherwise the loop goes
        // on with the shortened rest; it does end, because each pass removes at least the lead of
        // one option.
        if (find(rest, kSelectEnd) < 0)
            continue;
        TaxRegion region;
        region.code = decodeReferences(before(rest, QLatin1Char('"')));
        rest = after(rest, QLatin1Char('>'));
        region.name = decodeReferences(before(rest, QLatin1Char('<')));
        const qsizetype lt = rest.indexOf(QLatin1Char('<'));
        // The closing option tag has nine characters, the '<' and eight more. After the name
        // Alabama the '<' is at 7, so rest goes on from 16. With no '<' left, rest becomes empty
        // and the loop ends.
        rest = lt < 0 ? QString() : rest.mid(lt + 1 + 8);
        region.isDefault = isDefault;
        regions.append(region);
    }

    // Each quoted string in the test is taken for a region code. The test written for no taxed
    // region holds no quotes and so marks nothing.
    qsizetype at = 0;
    while (true) {
        const qsizetype open = salesExemptList.indexOf(QLatin1Char('"'), at);
        if (open < 0)
            break;
        qsizetype end = 0;
        const auto code = readScriptString(salesExemptList, open, end);
        // An unclosed string ends the scan; the marks made so far stay.
        if (!code)
            break;
        // There is no break after a match, so regions sharing a code are all marked.
        for (TaxRegion& region : regions) {
            if (region.code.compare(*code, Qt::CaseInsensitive) == 0)
                region.taxed = true;
        }
        at = end;
    }
    return regions;
}

TaxRegionTexts makeTaxRegionTexts(const QList<TaxRegion>& regions, const QString& message)
{
    TaxRegionTexts texts;
    if (regions.isEmpty())
        return texts;
    const QString& cr = App.KCr;
    qsizetype defaultRow = 0;
    for (qsizetype i = 0; i < regions.size(); ++i) {
        if (regions[i].isDefault)
            defaultRow = i;
    }
    // The raw code, without the escaping that the pick lists and the scripts get.
    texts.defaultCode = regions[defaultRow].code;

    // Both pick lists share these options, so a row number means the same region in either one.
    const QString options = optionLines(regions, defaultRow);
    texts.SalesExempt = Escape::htmlText(message) + QStringLiteral("&nbsp;")
        + QStringLiteral("<select name=\"state_picked\" onChange=\"setStateCookie(state_picked.value);\">") + options
        + cr;
    texts.salesExempt2 = QStringLiteral("<select name=\"state_picked\" >") + options + cr;

    QString test = QStringLiteral("if (");
    bool anyTaxed = false;
    // With AL and AK taxed, test becomes if ((SaleTotal > 0 && X1=="AL") ||(SaleTotal > 0 &&
    // X1=="AK") || and the three characters cut below are the blank and the last two bars. The
    // parenthesis right after the if is left open.
    for (qsizetype i = 0; i < regions.size(); ++i) {
        const QString code = Escape::jsString(regions[i].code);
        if (regions[i].taxed) {
            anyTaxed = true;
            test += QStringLiteral("(SaleTotal > 0 && X1==\"") + code + QStringLiteral("\") ||");
        }
        // Written for each region, taxed or not. The third region gets selectedIndex=2, its row in
        // the pick list.
        texts.salesExemptOnLoad += QStringLiteral("  if (X1==\"") + code
            + QStringLiteral("\"){f.options.selectedIndex=") + QString::number(i) + QStringLiteral(" ;}") + cr;
    }
    // The readers drop the last three characters and close the parenthesis with ") {": with no taxed region the
    // test they make is "if ((false)) {", which no region passes.
    texts.salesExemptList = (anyTaxed ? test.chopped(3) : QStringLiteral("if ((false)")) + QStringLiteral(" {") + cr;
    return texts;
}

// Reading and writing again brings texts made before the escaping into the present form. With no
// region to read, only the stored default code comes back and the other four texts are empty.
TaxRegionTexts currentTaxRegionTexts(const ProjectSettings& settings)
{
    const QList<TaxRegion> regions
        = readTaxRegions(settings.shoppingcart.SalesExempt, settings.shoppingcart.salesExemptList);
    if (regions.isEmpty()) {
        TaxRegionTexts none;
        none.defaultCode = settings.shoppingcart.SalesExemptDefaultValue;
        return none;
    }
    return makeTaxRegionTexts(regions, settings.shoppingcart.salesExemptMessage);
}

// None stands first, so texts made from this table with no mark set have NONE as their default
// code.
QList<TaxRegion> usStateRegions()
{
    return regionsFrom({
        { "None", "NONE" },
        { "Alabama", "AL" },
        { "Alaska", "AK" },
        { "Arizona", "AZ" },
        { "Arkansas", "AR" },
        { "California", "CA" },
        { "Colorado", "CO" },
        { "Connecticut", "CT" },
        { "Delaware", "DE" },
        { "Florida", "FL" },
        { "Georgia", "GA" },
        { "Hawaii", "HI" },
        { "Idaho", "ID" },
        { "Illinois", "IL" },
        { "Indiana", "IN" },
        { "Iowa", "IA" },
        { "Kansas", "KS" },
        { "Kentucky", "KY" },
        { "Louisiana", "LA" },
        { "Maine", "ME" },
        { "Maryland", "MD" },
        { "Massachusetts", "MA" },
        { "Michigan", "MI" },
        { "Minnesota", "MN" },
        { "Mississippi", "MS" },
        { "Missouri", "MO" },
        { "Montana", "MT" },
        { "Nebraska", "NE" },
        { "Nevada", "NV" },
        { "New Hampshire", "NH" },
        { "New Jersey", "NJ" },
        { "New Mexico", "NM" },
        { "New York", "NY" },
        { "North Carolina", "NC" },
        { "North Dakota", "ND" },
        { "Ohio", "OH" },
        { "Oklahoma", "OK" },
        { "Oregon", "OR" },
        { "Pennsylvania", "PA" },
        { "Rhode Island", "RI" },
        { "South Carolina", "SC" },
        { "South Dakota", "SD" },
        { "Tennessee", "TN" },
        { "Texas", "TX" },
        { "Utah", "UT" },
        { "Vermont", "VT" },
        { "Virginia", "VA" },
        { "Washington", "WA" },
        { "Washington D.C.", "DC" },
        { "West Virginia", "WV" },
        { "Wisconsin", "WI" },
        { "Wyoming", "WY" },
    });
}

// There is no None row here: with no mark set, the first row makes NF the default code.
QList<TaxRegion> canadianRegions()
{
    // The program's own codes, which projects and orders already carry.
    return regionsFrom({
        { "Newfoundland", "NF" },
        { "Prince Edward Island", "PE" },
        { "Nova Scotia", "NS" },
        { "New Brunswick", "NB" },
        { "Quebec", "QU" },
        { "Ontario", "ON" },
        { "Manitoba", "MB" },
        { "Saskatchewan", "SA" },
        { "Alberta", "AB" },
        { "British Columbia", "BC" },
        { "Yukon", "YU" },
        { "Northwest Territories", "NW" },
    });
}

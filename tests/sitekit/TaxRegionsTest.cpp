/*
 * Pins down how a list of tax regions becomes the texts a cart page embeds, and how those texts
 * are read back into the same list. makeTaxRegionTexts turns regions and a message into HTML
 * select lists and script fragments; readTaxRegions takes the select list and the tax test
 * together, since neither alone holds a whole region. currentTaxRegionTexts does both steps on the
 * texts stored in the global shopping cart. The globals are reset before each test, so a test sets
 * only the cart fields it needs. The last test runs the generated script in node instead of
 * comparing its text.
 */
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "KitFixture.h"
#include "model/AppModule.h"
#include "model/ShoppingCart.h"
#include "sitekit/TaxRegions.h"
#include "support/QtPrinters.h"
#include "support/RequirePeer.h"

namespace {

class TaxRegionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App.reset();
        shoppingcart.reset();
        // Set after App.reset() so that the reset cannot overwrite it. The expected texts below
        // end their lines with this same carriage return.
        App.KCr = QStringLiteral("\r");
    }
};

const QString kMessage = QStringLiteral("Please select the state in which you live : ");

// The script a cart page makes of the stored tax test: its last three characters dropped, the parenthesis closed,
// the tax line inside and the else branch after it.
QString repairedTest(const QString& stored)
{
    // The three characters dropped are the space, the brace and the carriage return. The stored
    // test opens two parentheses and closes one: 'if ((SaleTotal > 0 && X1=="AL") {' loses its
    // tail, then gains the missing parenthesis and a new brace.
    return stored.chopped(3) + QStringLiteral(") {\r") + QStringLiteral("taxed = true;}")
        + QStringLiteral(" else {SaleTotal = 0;}");
}

} // namespace

TEST_F(TaxRegionsTest, TwoRegionsGiveTheTextsTheCartPagesEmbed)
{
    // The members are name, code, taxed and isDefault, in that order. Alabama sets both flags and
    // Alaska neither, so each flag's effect shows in the texts below.
    const QList<TaxRegion> regions = { { QStringLiteral("Alabama"), QStringLiteral("AL"), true, true },
        { QStringLiteral("Alaska"), QStringLiteral("AK"), false, false } };
    const TaxRegionTexts t = makeTaxRegionTexts(regions, kMessage);
    const QString options = QStringLiteral("<option selected  value=\"AL\">Alabama</option>\r"
                                           "<option value=\"AK\">Alaska</option>\r</select>\r");
    EXPECT_EQ(t.SalesExempt,
        kMessage
            + QStringLiteral("&nbsp;<select name=\"state_picked\" "
                             "onChange=\"setStateCookie(state_picked.value);\">")
            + options + QStringLiteral("\r"));
    EXPECT_EQ(t.salesExempt2, QStringLiteral("<select name=\"state_picked\" >") + options + QStringLiteral("\r"));
    EXPECT_EQ(t.salesExemptList, QStringLiteral("if ((SaleTotal > 0 && X1==\"AL\") {\r"));
    // selectedIndex is the region's position in the list, so these lines must keep the order of
    // the options above.
    EXPECT_EQ(t.salesExemptOnLoad,
        QStringLiteral("  if (X1==\"AL\"){f.options.selectedIndex=0 ;}\r"
                       "  if (X1==\"AK\"){f.options.selectedIndex=1 ;}\r"));
    EXPECT_EQ(t.defaultCode, QStringLiteral("AL"));
    // Names, codes and the default come from the select list; the taxed flags can come only from
    // the tax test.
    EXPECT_EQ(readTaxRegions(t.SalesExempt, t.salesExemptList), regions);
}

TEST_F(TaxRegionsTest, AwkwardNamesCodesAndMessagesReadBackWhole)
{
    // Each row holds characters that would end a tag, a quoted value or the list early if written
    // raw. The empty region must keep its place, and a name already holding "&amp;" must not be
    // decoded twice. Only row 2 is marked as default.
    const QList<TaxRegion> regions = {
        { QStringLiteral("Fish & Chips <Island>"), QStringLiteral("F&C"), true, false },
        { QStringLiteral("\"Quoted\" 'Land'"), QStringLiteral("Q\"L'"), false, false },
        { QStringLiteral("Back\\slash </option></select>"), QStringLiteral("B\\S</select>"), true, true },
        { QStringLiteral("Line\rbreak"), QStringLiteral("<option value=\"x\">"), false, false },
        { QString::fromUtf8("Zürich €"), QStringLiteral("zh"), true, false },
        { QString(), QString(), false, false },
        { QStringLiteral("&amp; stays &amp;"), QStringLiteral("&#39;"), true, false },
    };
    // The ">" ahead of the list must not be taken for the start of an option. Neither the message
    // nor a region holds the word "selected", so the count below sees only the option's mark.
    const QString message = QStringLiteral("Pick > one & <b>only</b> \"one\"");
    const TaxRegionTexts t = makeTaxRegionTexts(regions, message);
    EXPECT_FALSE(t.SalesExempt.contains(QStringLiteral("<b>")));
    EXPECT_EQ(readTaxRegions(t.SalesExempt, t.salesExemptList), regions);
    // Exactly one option is selected.
    EXPECT_EQ(t.SalesExempt.count(QStringLiteral("selected")), 1);
    EXPECT_EQ(t.defaultCode, regions[2].code);
}

TEST_F(TaxRegionsTest, OneRegionIsTheDefault)
{
    struct Case {
        const char* name;
        // The isDefault flag of each region, in list order; selected is the index that must win.
        QList<bool> marks;
        int selected;
    };
    const Case cases[] = {
        { "none marked: the first", { false, false, false }, 0 },
        { "one marked", { false, true, false }, 1 },
        { "two marked: the last", { true, false, true }, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<TaxRegion> regions;
        for (int i = 0; i < c.marks.size(); ++i)
            regions.append({ QStringLiteral("R%1").arg(i), QStringLiteral("C%1").arg(i), false, c.marks[i] });
        const TaxRegionTexts t = makeTaxRegionTexts(regions, kMessage);
        EXPECT_EQ(t.SalesExempt.count(QStringLiteral("<option selected  value=")), 1);
        EXPECT_EQ(t.defaultCode, QStringLiteral("C%1").arg(c.selected));
        // The read list shows the choice made, not the marks given: true, false, true comes back
        // as false, false, true.
        const QList<TaxRegion> back = readTaxRegions(t.SalesExempt, t.salesExemptList);
        // Fatal, because the loop below indexes back and c.marks' expected winner by the same
        // positions.
        ASSERT_EQ(back.size(), regions.size());
        for (int i = 0; i < back.size(); ++i)
            EXPECT_EQ(back[i].isDefault, i == c.selected);
    }
}

TEST_F(TaxRegionsTest, TextsWrittenWithoutEscapingReadAsBefore)
{
    // Texts as older projects carry them: nothing escaped, the test naming the taxed codes between quotes.
    const QString stored = QStringLiteral(
        "Choose > here&nbsp;<select name=\"state_picked\" onChange=\"setStateCookie(state_picked.value);\">"
        "<option value=\"AL\">Ala<b>ma</option>\r<option selected  value=\"AK\">Alaska</option>\r"
        "<option value=\"NY\">New York</option>\r</select>\r\r");
    // "ak" in lower case must still mark AK as taxed, so codes are matched without regard to case.
    // AL is not named and stays untaxed.
    const QString test = QStringLiteral("if ((SaleTotal > 0 && X1==\"ak\") ||(SaleTotal > 0 && X1==\"NY\") {\r");
    const QList<TaxRegion> back = readTaxRegions(stored, test);
    // The unescaped name "Ala<b>ma" ends at its first "<" and reads as "Ala".
    const QList<TaxRegion> expected = { { QStringLiteral("Ala"), QStringLiteral("AL"), false, false },
        { QStringLiteral("Alaska"), QStringLiteral("AK"), true, true },
        { QStringLiteral("New York"), QStringLiteral("NY"), true, false } };
    EXPECT_EQ(back, expected);
    EXPECT_TRUE(readTaxRegions(QString(), QString()).isEmpty());
    // An option in a list that never closes gives no regions, not a partial list.
    EXPECT_TRUE(readTaxRegions(QStringLiteral("<select><option value=\"A\">A</option>"), QString()).isEmpty());
}

TEST_F(TaxRegionsTest, NoRegionsGiveNoTextsAndKeepTheStoredDefault)
{
    const TaxRegionTexts none = makeTaxRegionTexts({}, kMessage);
    EXPECT_TRUE(none.SalesExempt.isEmpty());
    EXPECT_TRUE(none.salesExempt2.isEmpty());
    EXPECT_TRUE(none.salesExemptList.isEmpty());
    EXPECT_TRUE(none.salesExemptOnLoad.isEmpty());
    // With no regions there is no option to take a default from, so the stored value has to come
    // through unchanged.
    shoppingcart.SalesExemptDefaultValue = QStringLiteral("XX");
    EXPECT_EQ(currentTaxRegionTexts(liveProject()).defaultCode, QStringLiteral("XX"));
    EXPECT_TRUE(currentTaxRegionTexts(liveProject()).SalesExempt.isEmpty());
}

TEST_F(TaxRegionsTest, BuildMakesTheStoredTextsAfresh)
{
    shoppingcart.salesExemptMessage = QStringLiteral("M & M");
    // The raw quote inside the value ends the code early: A"B reads as A, which the stored test
    // names as taxed.
    shoppingcart.SalesExempt = QStringLiteral("old<select><option selected  value=\"A\"B\">Ay</option>\r</select>\r\r");
    shoppingcart.salesExemptList = QStringLiteral("if ((SaleTotal > 0 && X1==\"A\") {\r");
    const TaxRegionTexts t = currentTaxRegionTexts(liveProject());
    // The message comes from salesExemptMessage, escaped afresh; the "old" text in front of the
    // stored list is dropped.
    EXPECT_TRUE(t.SalesExempt.startsWith(QStringLiteral("M &amp; M&nbsp;")));
    EXPECT_EQ(t.salesExemptList, QStringLiteral("if ((SaleTotal > 0 && X1==\"A\") {\r"));
    EXPECT_EQ(t.defaultCode, QStringLiteral("A"));
}

TEST_F(TaxRegionsTest, BuiltInTables)
{
    const QList<TaxRegion> us = usStateRegions();
    // Fatal, since rows up to 51 are indexed below.
    ASSERT_EQ(us.size(), 52);
    const struct {
        int row;
        const char* name;
        const char* code;
    } spots[] = { { 0, "None", "NONE" }, { 1, "Alabama", "AL" }, { 47, "Washington", "WA" },
        { 48, "Washington D.C.", "DC" }, { 49, "West Virginia", "WV" }, { 51, "Wyoming", "WY" } };
    for (const auto& s : spots) {
        SCOPED_TRACE(s.row);
        EXPECT_EQ(us[s.row].name, QLatin1String(s.name));
        EXPECT_EQ(us[s.row].code, QLatin1String(s.code));
    }
    // Starts at 2 so that the first pair compared is rows 1 and 2: "None" in row 0 sorts after
    // "Alabama" and would fail.
    for (int i = 2; i < us.size(); ++i) {
        if (i != 48) {
            EXPECT_LT(us[i - 1].name.compare(us[i].name), 0) << us[i].name.toStdString();
        }
    }
    const QList<TaxRegion> ca = canadianRegions();
    ASSERT_EQ(ca.size(), 12);
    EXPECT_EQ(ca.first(), (TaxRegion { QStringLiteral("Newfoundland"), QStringLiteral("NF") }));
    EXPECT_EQ(ca[4].code, QStringLiteral("QU"));
    EXPECT_EQ(ca.last(), (TaxRegion { QStringLiteral("Northwest Territories"), QStringLiteral("NW") }));
    for (const TaxRegion& r : us + ca)
        EXPECT_FALSE(r.taxed || r.isDefault);
}

TEST_F(TaxRegionsTest, TaxTestIsValidScriptAndTrueExactlyForTheTaxedRegions)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    KX_REQUIRE_PEER(!node.isEmpty(), "node");
    // Besides two plain codes, these hold a quote, a backslash and a closing script tag, which
    // must survive inside a script string.
    const QList<TaxRegion> all = {
        { QStringLiteral("A"), QStringLiteral("AL") },
        { QStringLiteral("B"), QStringLiteral("Q\"uote") },
        { QStringLiteral("C"), QStringLiteral("back\\slash") },
        { QStringLiteral("D"), QStringLiteral("</script>") },
        { QStringLiteral("E"), QStringLiteral("NY") },
    };
    // Indexes into all. The empty set checks that a test with no taxed code still parses and is
    // false for every region.
    const QList<QList<int>> taxedSets = { {}, { 2 }, { 0, 1, 3 } };
    for (const QList<int>& taxed : taxedSets) {
        SCOPED_TRACE(taxed.size());
        QList<TaxRegion> regions = all;
        for (int i : taxed)
            regions[i].taxed = true;
        const TaxRegionTexts t = makeTaxRegionTexts(regions, kMessage);
        // SaleTotal is 1 so that the "SaleTotal > 0" half holds and the code alone decides.
        // selectedIndex starts at -1, which remains when no line matches.
        QString script = QStringLiteral("function taxes(X1) { var SaleTotal = 1; var taxed = false;\n")
            + repairedTest(t.salesExemptList) + QStringLiteral("\nreturn taxed; }\n")
            + QStringLiteral("function pick(X1) { var f = { options: { selectedIndex: -1 } };\n") + t.salesExemptOnLoad
            + QStringLiteral("\nreturn f.options.selectedIndex; }\n");
        for (const TaxRegion& r : all) {
            // The code is passed as character numbers, AL as String.fromCharCode(65,76), so the
            // call does not depend on the escaping being tested. Both %1 marks are filled by the
            // one arg().
            script += QStringLiteral("console.log(taxes(%1) + ' ' + pick(%1));\n")
                          .arg(QStringLiteral("String.fromCharCode(") + [&] {
                              QStringList codes;
                              for (QChar c : r.code)
                                  codes << QString::number(c.unicode());
                              return codes.join(QLatin1Char(','));
                          }() + QLatin1Char(')'));
        }
        script += QStringLiteral("console.log(taxes('elsewhere') + ' ' + pick('elsewhere'));\n");
        int exitCode = -1;
        QByteArray errors;
        // The "-" makes node read the program from standard input, where the script is sent.
        const QStringList lines
            = QString::fromUtf8(runProgram(node, { QStringLiteral("-") }, script.toUtf8(), &exitCode, &errors))
                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // A script that does not parse makes node exit with an error, so this is the validity
        // check; the output is meaningless without it.
        ASSERT_EQ(exitCode, 0) << errors.toStdString();
        ASSERT_EQ(lines.size(), all.size() + 1);
        for (int i = 0; i < all.size(); ++i)
            EXPECT_EQ(lines[i], QStringLiteral("%1 %2").arg(taxed.contains(i) ? "true" : "false").arg(i));
        // A code outside the list is neither taxed nor selected.
        EXPECT_EQ(lines.last(), QStringLiteral("false -1"));
    }
}

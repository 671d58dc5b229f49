#include "ProjectTestSupport.h"

#include "platform/FrameworkText.h"
#include "project/ProductText.h"
#include "project/ShopletFile.h"
#include "support/ProductLists.h"

#include <gtest/gtest.h>

namespace {

// Own-option texts in the forms files hold: one value, as many values in each, fewer in one than another, with the
// separator after every value (as the option pages store them), runs of backticks, nothing at all.
const char* const kOwnTexts[][3] = {
    { "", "0", "0" },
    { "Small``Large", "4.50``6.00", "1``2" },
    { "Frame``Mat``", "12``3.5``", "2``" },
    { "a``b``c``d``e``f``", "5", "" },
    { "x```y", "1````2", "``" },
    { "one", "", "3``4``5" },
    { "``", "````", "`" },
};

TEST(ProductText, OwnOptionTextsComeBackAsTheyWereRead)
{
    for (const auto& texts : kOwnTexts) {
        const QString names = QString::fromUtf8(texts[0]);
        const QString costs = QString::fromUtf8(texts[1]);
        const QString ships = QString::fromUtf8(texts[2]);
        SCOPED_TRACE(qPrintable(names + QLatin1Char('|') + costs + QLatin1Char('|') + ships));
        Product product;
        productText::setOwnOptions(product, names, costs, ships);
        EXPECT_EQ(ownNames(product), names);
        EXPECT_EQ(ownCosts(product), costs);
        EXPECT_EQ(ownShipping(product), ships);
        // Option k is field k + 1 of each text; the price and shipping are the first.
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(product.ownOption(k).name, fw::nthField(names, QStringLiteral("``"), k + 1)) << k;
            EXPECT_EQ(product.ownOption(k).cost, fw::nthField(costs, QStringLiteral("``"), k + 1)) << k;
            EXPECT_EQ(product.ownOption(k).shipping, fw::nthField(ships, QStringLiteral("``"), k + 1)) << k;
        }
        EXPECT_EQ(product.price(), fw::nthField(costs, QStringLiteral("``"), 1));
        EXPECT_EQ(product.shipping(), fw::nthField(ships, QStringLiteral("``"), 1));
    }
}

TEST(ProductText, ChangedOptionsAreWrittenWhole)
{
    Product product;
    productText::setOwnOptions(product, QStringLiteral("S``L"), QStringLiteral("4``6"), QStringLiteral("1``2"));
    // A new price leaves the other option's cost alone.
    product.setPrice(QStringLiteral("4.50"));
    EXPECT_EQ(ownCosts(product), QStringLiteral("4.50``6"));
    // A third option shows in every text that has a value for it.
    product.ownOptions.append(OwnOption { QStringLiteral("XL"), QStringLiteral("8"), QString() });
    EXPECT_EQ(ownNames(product), QStringLiteral("S``L``XL"));
    EXPECT_EQ(ownCosts(product), QStringLiteral("4.50``6``8"));
    EXPECT_EQ(ownShipping(product), QStringLiteral("1``2"));
    // One column taken from a text: the others keep theirs, and a shorter text blanks the options after it.
    setOwnCosts(product, QStringLiteral("9"));
    EXPECT_EQ(ownNames(product), QStringLiteral("S``L``XL"));
    EXPECT_EQ(ownCosts(product), QStringLiteral("9"));
    EXPECT_EQ(product.ownOption(1).cost, QString());
    // The option pages' form: a separator after each value.
    productText::setOwnOptionValues(product, productText::OwnColumn::Shipping, { QStringLiteral("3"), QString() });
    EXPECT_EQ(ownShipping(product), QStringLiteral("3````"));
    // A typed amount is the first option's, unless it is a joined text of them all.
    productText::setTypedAmount(product, productText::OwnColumn::Costs, QStringLiteral("7"));
    EXPECT_EQ(ownCosts(product), QStringLiteral("7"));
    productText::setTypedAmount(product, productText::OwnColumn::Costs, QStringLiteral("7``8``9"));
    EXPECT_EQ(ownCosts(product), QStringLiteral("7``8``9"));
    productText::setTypedAmount(product, productText::OwnColumn::Shipping, QStringLiteral("4"));
    EXPECT_EQ(ownShipping(product), QStringLiteral("4````"));
    // A product without options has an empty text in each column, and a price makes its first option.
    Product bare;
    EXPECT_EQ(ownNames(bare), QString());
    bare.setShipping(QStringLiteral("2"));
    EXPECT_EQ(ownShipping(bare), QStringLiteral("2"));
    EXPECT_EQ(ownCosts(bare), QString());
}

TEST(ProductText, RotationIsAQuarterTurnCount)
{
    const std::pair<const char*, Rotation> cases[] = { { "0", Rotation::None }, { "1", Rotation::Quarter },
        { "2", Rotation::Half }, { "3", Rotation::ThreeQuarters } };
    for (const auto& [text, rotation] : cases) {
        EXPECT_EQ(productText::rotationFrom(QString::fromLatin1(text)), rotation) << text;
        EXPECT_EQ(productText::rotation(rotation), QString::fromLatin1(text));
        EXPECT_EQ(rotationOfQuarters(quarterTurns(rotation)), rotation);
    }
    // What the program never wrote is no turn, as the pictures have always been made of it.
    for (const char* other : { "", "4", "1 ", "-1", "x" })
        EXPECT_EQ(productText::rotationFrom(QString::fromLatin1(other)), Rotation::None) << other;
}

TEST(ProductText, EqualProductsMayDifferInForm)
{
    Product one;
    Product two;
    productText::setOwnOptions(one, QStringLiteral("S``"), QStringLiteral("4``"), QStringLiteral("0``"));
    productText::setOwnOptions(two, QStringLiteral("S"), QStringLiteral("4"), QStringLiteral("0"));
    EXPECT_EQ(one, two);
    two.setPrice(QStringLiteral("5"));
    EXPECT_NE(one, two);
}

// The product section of a project file, as the program writes it, over the forms above.
TEST_F(ProjectFileTest, ProductElementsOfEveryFormAreSavedAsLoaded)
{
    QString products;
    for (size_t i = 0; i < std::size(kOwnTexts); ++i) {
        const QString img = QStringLiteral("Img%1").arg(i);
        const auto element = [&img](const char* suffix, const QString& value) {
            return QStringLiteral("<%1%2>%3</%1%2> ").arg(img, QLatin1String(suffix), value);
        };
        products += element("_Name", QStringLiteral("p%1").arg(i)) + element("_SDesc", QString())
            + element("_Desc", QString()) + element("_Options", QStringLiteral("1") + QString(35, QLatin1Char('0')))
            + element("_Path", QString()) + element("_Rotation", QString::number(i % 4))
            + element("_individualText", QString::fromUtf8(kOwnTexts[i][0]))
            + element("_individualCostText", QString::fromUtf8(kOwnTexts[i][1]))
            + element("_individualshipText", QString::fromUtf8(kOwnTexts[i][2])) + QStringLiteral("\r");
    }
    const QString head = QStringLiteral("<Roll0>0</Roll0> <Roll0_name>ZQ</Roll0_name> <Roll0_desc>ZQDesc</Roll0_desc> "
                                        "<Roll0_path>/p</Roll0_path> <Roll0_startnumber>0</Roll0_startnumber> "
                                        "<Roll0_lock></Roll0_lock> <Roll0_template></Roll0_template> "
                                        "<Roll0_password></Roll0_password> ");
    const QString file = path("forms.txt");
    writeBytes(file, (head + products + QStringLiteral("\r<outfield>/p</outfield>\r")).toUtf8());
    ASSERT_TRUE(PrefsLoadAllXML1(file));
    ASSERT_EQ(prefs.products.size(), qsizetype(std::size(kOwnTexts)));
    const auto text = buildShopletText();
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->startsWith(head + products)) << qPrintable(text->left(2000));
}

} // namespace

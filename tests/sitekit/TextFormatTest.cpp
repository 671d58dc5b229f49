/*
 * Checks the opening and closing HTML that htmlformat writes into a PageFrame for three text
 * blocks, whose bodies are fbody, hbody and rbody. Each fixture test sets format codes in prefs,
 * and class names in shoppingcart where it needs them, runs htmlformat on a new frame and compares
 * the strings exactly, stray spaces included. The last test checks the size codes through
 * SetFontSize alone.
 */
#include "KitFixture.h"
#include "support/TestRun.h"

class TextFormatTest : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        // Zeroed after the base set-up, so a test that changes one code knows the other eleven.
        // Code 0 gives a plain paragraph with no alignment, face or size.
        for (QString* code : { &prefs.FFr, &prefs.Fa, &prefs.FFt, &prefs.Fs, &prefs.Hfr, &prefs.Ha, &prefs.Hft,
                 &prefs.Hs, &prefs.Rfr, &prefs.Ra, &prefs.rft, &prefs.Rs })
            *code = QStringLiteral("0");
    }
};

TEST_F(TextFormatTest, FactorySettingsGiveParagraphs)
{
    PageFrame frame;
    testRun().htmlformat(frame);
    for (const QString* open : { &frame.fbody, &frame.hbody, &frame.rbody })
        EXPECT_EQ(*open, QStringLiteral("<p>"));
    for (const QString* close : { &frame.fbodyend, &frame.hbodyend, &frame.rbodyend })
        EXPECT_EQ(*close, QStringLiteral("</p>"));
}

TEST_F(TextFormatTest, AboveTextLooks)
{
    struct Case {
        const char* name;
        const char *format, *align, *font, *size;
        bool b, i, u;
        const char* cssClass;
        const char *open, *close;
    };
    // Tags open in the order block, font, b, i, u and close in reverse. In "size and face", format
    // 7 gives pre, align 3 left, font 1 Arial and size 8 "+1". Format 8 drops the whole look, even
    // bold and size, unless a class is set; a class replaces the look under any format here.
    const Case cases[] = {
        { "heading 2 right bold", "2", "2", "0", "0", true, false, false, "", "<H2 align=\"right\"><b>", "</b></H2>" },
        { "face only", "0", "0", "5", "0", false, false, false, "",
            "<p><font face=\"Verdana, Arial, Helvetica, sans-serif\">", "</font> </p>" },
        { "size only", "0", "1", "0", "3", false, false, false, "", "<p align=\"center\"><font size=\"3\">",
            "</font> </p>" },
        { "size and face", "7", "3", "1", "8", false, false, false, "",
            "<pre align=\"left\"><font size=\"+1\" face= \"Arial, Helvetica, sans-serif\">", "</font> </pre>" },
        { "size minus seven", "0", "0", "0", "21", false, false, false, "", "<p><font size=\"-7\">", "</font> </p>" },
        { "unknown font", "0", "0", "9", "0", false, false, false, "", "<p><font face=\"\">", "</font> </p>" },
        { "bold italic underline font", "1", "0", "2", "0", true, true, true, "",
            "<H1><font face=\"Times New Roman, Times, serif\"><b><i><u>", "</u></i></b></font> </H1>" },
        { "format none", "8", "1", "1", "3", true, false, false, "", "", "" },
        { "format none with class", "8", "0", "0", "0", false, false, false, "Fancy", "<SPAN CLASS=\"Fancy\" >",
            "</SPAN>" },
        { "class wins over old style", "3", "1", "4", "2", true, true, false, "hdr", "<SPAN CLASS=\"hdr\" >",
            "</SPAN>" },
        { "class none in any case", "0", "0", "0", "0", false, false, false, "  NoNe ", "<p>", "</p>" },
        { "class with a quote", "0", "0", "0", "0", false, false, false, "a\"b", "<SPAN CLASS=\"a&quot;b\" >",
            "</SPAN>" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row sets all seven H settings and the class, since they outlast the row: the bold
        // of the first would otherwise show in the second.
        prefs.Hfr = QLatin1String(c.format);
        prefs.Ha = QLatin1String(c.align);
        prefs.Hft = QLatin1String(c.font);
        prefs.Hs = QLatin1String(c.size);
        prefs.HB = c.b;
        prefs.HI = c.i;
        prefs.HU = c.u;
        shoppingcart.CssA = QLatin1String(c.cssClass);
        PageFrame frame;
        testRun().htmlformat(frame);
        EXPECT_EQ(frame.hbody, QLatin1String(c.open));
        EXPECT_EQ(frame.hbodyend, QLatin1String(c.close));
        // the other two blocks keep their own look
        EXPECT_EQ(frame.fbody, QStringLiteral("<p>"));
        EXPECT_EQ(frame.rbodyend, QStringLiteral("</p>"));
    }
}

TEST_F(TextFormatTest, EachBlockReadsItsOwnSettings)
{
    prefs.FFr = QStringLiteral("4");
    prefs.FI = true;
    prefs.Rfr = QStringLiteral("8");
    // CssD reaches only rbody, and its span appears although format 8 alone would leave the block
    // empty.
    shoppingcart.CssD = QStringLiteral("desc");
    PageFrame frame;
    testRun().htmlformat(frame);
    EXPECT_EQ(frame.fbody, QStringLiteral("<H4><i>"));
    EXPECT_EQ(frame.fbodyend, QStringLiteral("</i></H4>"));
    EXPECT_EQ(frame.hbody, QStringLiteral("<p>"));
    EXPECT_EQ(frame.rbody, QStringLiteral("<SPAN CLASS=\"desc\" >"));
    EXPECT_EQ(frame.rbodyend, QStringLiteral("</SPAN>"));
}

TEST(SetFontSize, Table)
{
    // The edges of each band: 1 to 7 stand for themselves, 8 to 14 give plus the code less 7, 15
    // to 21 minus the code less 14 (21 gives "-7"). Codes outside 0 to 21 give an empty text.
    const std::pair<int, const char*> cases[] = { { 0, "none" }, { 1, "1" }, { 7, "7" }, { 8, "+1" }, { 14, "+7" },
        { 15, "-1" }, { 21, "-7" }, { 22, "" }, { -1, "" } };
    for (const auto& [size, text] : cases) {
        SCOPED_TRACE(size);
        EXPECT_EQ(SiteRun::SetFontSize(size), QLatin1String(text));
    }
}

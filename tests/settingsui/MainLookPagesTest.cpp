// The look pages of the site properties window driven as a user would: colours, the background picture, the style
// sheet's classes, tables, templates and the logo; and the settings these pages leave alone.

#include "MainTestSupport.h"

#include "widgets/WindowSeams.h"
#include "support/TestRun.h"

#include <QFile>
#include <QQueue>

namespace {

// A colour chooser that answers from a queue (nothing: cancelled) and remembers its prompts and start colours.
class QueuedColourChooser : public ColourChooser {
public:
    // Answers at once without a dialog. Each call adds "prompt|RRGGBB" to asked, then takes the
    // next answer. Both an empty queue and a queued nullopt mean that the user cancelled.
    std::optional<QColor> choose(const QString& prompt, const QColor& start) override
    {
        asked << prompt + QLatin1Char('|') + ColourSwatch::textFromColour(start);
        return answers.isEmpty() ? std::nullopt : answers.dequeue();
    }
    QQueue<std::optional<QColor>> answers;
    QStringList asked;
};

// Adds the colour chooser and writers of small test files to the common fixture. Files go into the
// fixture's directory m_dir, so tests can use the same plain names.
class MainLookPages : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The chooser is a member of the fixture and is handed over by address, so it must be
        // taken out again before the fixture ends.
        setColourChooser(&colours);
    }
    void TearDown() override
    {
        // Comes first, so that no chooser is set any more while the base class takes its own
        // things down.
        setColourChooser(nullptr);
        MainWindowTest::TearDown();
    }
    // Returns the full path. The file is closed when f goes out of scope, so its bytes are on disk
    // by the time the caller uses the path.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The bytes are PNG whatever ending the name has: the "good.jpg" of a later test is a PNG
    // file, readable because Qt looks at the content.
    QString writePicture(const QString& name, const QImage& picture)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(picture.save(path, "PNG"));
        return path;
    }
    // With tags the file holds the Zippet marks that a template is checked for; without them it is
    // ordinary HTML, which the window must refuse.
    QString writeTemplate(const QString& name, bool withTags)
    {
        return writeFile(name,
            withTags ? QByteArray("<html><head><!--ZippetTitle --><!--ZippetHead --></head><!--ZippetBody -->"
                                  "<!--ZippetHeader --><!--ZippetTable --><!--ZippetFooter--></html>")
                     : QByteArray("<html><body>no places for the pages</body></html>"));
    }

    // Whether the control shows when its page does.
    static bool shownOnPage(Main& w, QWidget* c) { return c->isVisibleTo(w.TabPanel1->widget(w.pageOf(c))); }

    QueuedColourChooser colours;
};

TEST_F(MainLookPages, EveryColourIsChosenAndStoredBySave)
{
    struct Case {
        const char* press; // the button, or the swatch for the stripes
        const char* swatch;
        // Points straight into prefs or shoppingcart, so one loop can set and read a different
        // field per row. resetToFactory may change the values but must leave these objects in
        // place.
        QString* setting;
        const char* prompt;
    };
    const Case cases[] = {
        { "BGButton", "Rectangle1", &prefs.BGColor, "Pick a Background color" },
        { "Rectangle1", "Rectangle1", &prefs.BGColor, "Pick a Background color" },
        { "TCButton", "Rectangle2", &prefs.TextPrefColor, "Pick a text color" },
        { "LinkButton", "Rectangle3", &prefs.LinkColor, "Pick a Link Color" },
        { "VlinkButton", "Rectangle4", &prefs.VLinkColor, "Pick a Visited Link Color" },
        { "ALinkButton", "Rectangle5", &prefs.ALinkColor, "Pick a Active Link Color" },
        { "Tchoose", "TBGRect", &prefs.TableBG, "pick a color" },
        { "TitleBGButton", "TitleBGrect", &prefs.TitleBG, "pick a color" },
        { "TitleBGrect", "TitleBGrect", &prefs.TitleBG, "pick a color" },
        { "CellBGButton", "Rectangle7", &prefs.cellbG, "pick a color" },
        { "pThemeBlankButton", "pThemeBlankRect", &shoppingcart.ThemeBlankBGColor, "pick a color" },
        { "pThemeTotalRect", "pThemeTotalRect", &shoppingcart.ThemeTotalBGColor, "pick a color" },
        { "StripeColorBox(0)", "StripeColorBox(0)", &shoppingcart.ThemeStripeColor1, "pick a color" },
        { "StripeColorBox(1)", "StripeColorBox(1)", &shoppingcart.ThemeStripeColor2, "pick a color" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        resetToFactory();
        // Four of the colours have a switch of their own. All are turned on, as a control disabled
        // by its switch would ignore the press.
        prefs.TitleBGBox = shoppingcart.ThemeBlankBG = shoppingcart.ThemeTotalBG = shoppingcart.ThemeStripe = true;
        *c.setting = QStringLiteral("4d839a");
        colours.asked.clear();
        Main& w = open();
        QWidget* press = w.form().control(QString::fromLatin1(c.press));
        auto* swatch = find<ColourSwatch>(w, QString::fromLatin1(c.swatch));
        // Captures press by reference, so pointing press at the control of the second window
        // further down makes the same lambda work there. A swatch is no QPushButton and has no
        // click(), hence the mouse event.
        const auto pressIt = [&press] {
            if (auto* button = qobject_cast<QPushButton*>(press))
                button->click();
            else
                QTest::mouseClick(press, Qt::LeftButton);
        };
        // Cancelled: nothing changes.
        pressIt();
        // Nothing is queued yet, so the chooser reports a cancel. The swatch keeps the stored text
        // even in its small letters, which shows that it was not rewritten.
        EXPECT_EQ(swatch->colourText(), "4d839a");
        // Chosen: the swatch shows it, the setting waits for Save; Cancel leaves it.
        colours.answers.enqueue(QColor(0x12, 0xAB, 0x34));
        pressIt();
        // Entry 0 comes from the cancelled press. The chooser was given the stored colour to start
        // from, and textFromColour writes "4d839a" in capitals.
        EXPECT_EQ(colours.asked.value(0), QString::fromLatin1(c.prompt) + QStringLiteral("|4D839A"));
        EXPECT_EQ(swatch->colourText(), "12AB34");
        EXPECT_EQ(*c.setting, "4d839a");
        w.CancelButton1->click();
        settle();
        EXPECT_EQ(*c.setting, "4d839a");
        // Reopened: the stored colour; chosen again and saved.
        Main& again = open();
        EXPECT_EQ(find<ColourSwatch>(again, QString::fromLatin1(c.swatch))->colourText(), "4d839a");
        colours.answers.enqueue(QColor(0x12, 0xAB, 0x34));
        // The first window is gone, so its control must not be pressed again; the lookup is
        // repeated in the new one.
        press = again.form().control(QString::fromLatin1(c.press));
        pressIt();
        ASSERT_TRUE(again.save());
        settle();
        EXPECT_EQ(*c.setting, "12AB34");
    }
}

TEST_F(MainLookPages, TheTableBackgroundSwatchTakesNoClick)
{
    Main& w = open();
    // This swatch only displays the colour. It is chosen with the Tchoose button, unlike
    // Rectangle1 or TitleBGrect, which take a click themselves.
    QTest::mouseClick(w.TBGRect, Qt::LeftButton);
    EXPECT_TRUE(colours.asked.isEmpty());
}

TEST_F(MainLookPages, AColourTypedAsHexIsTakenWhenTheFieldIsLeft)
{
    struct Case {
        const char* typed;
        const char* colour;
    };
    // The results fit reading the first two characters, the third and fourth, and the last two as
    // three separate numbers. "FFF" gives FF, F and FF, so FF0FFF; "A" gives A, nothing and A, so
    // 0A000A; "4D839A00" gives 4D, 83 and 00. A leading # is dropped, and what is no hex number
    // counts as 00.
    const Case cases[] = {
        { "4d839a", "4D839A" },
        { "", "000000" },
        { "FFF", "FF0FFF" },
        { "#4D839A", "4D839A" },
        { "4D839A00", "4D8300" },
        { "A", "0A000A" },
        { "GGGGGG", "000000" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        resetToFactory();
        prefs.BGColor = QStringLiteral("FFFFFF");
        Main& w = open();
        // The field can take the focus only while its page is shown and its window is active, so
        // both come before setFocus.
        w.showPageNumber(11);
        QApplication::setActiveWindow(&w);
        w.HexCodeField->setFocus();
        w.HexCodeField->selectAll();
        // The old text is deleted by a key press, so the row with the empty text is an edit as
        // well, although keyClicks then types nothing.
        QTest::keyClick(w.HexCodeField, Qt::Key_Delete);
        QTest::keyClicks(w.HexCodeField, QString::fromLatin1(c.typed));
        w.TCButton->setFocus(); // leaves the field
        EXPECT_EQ(w.HexCodeField->text(), c.colour);
        EXPECT_EQ(w.Rectangle1->colourText(), c.colour);
        EXPECT_EQ(w.Rectangle6->colourText(), c.colour) << "the preview follows";
        EXPECT_EQ(prefs.BGColor, "FFFFFF") << "nothing is stored before Save";
        ASSERT_TRUE(w.save());
        settle();
        EXPECT_EQ(prefs.BGColor, c.colour);
    }
}

TEST_F(MainLookPages, TheBackgroundPictureIsTiledOverThePreview)
{
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // A single red pixel marks the corner of the picture, so counting red pixels counts tiles.
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    const QImage tile = Main::tiled(picture, QSize(230, 125));
    int reds = 0;
    for (int x = 0; x < tile.width(); ++x) {
        for (int y = 0; y < tile.height(); ++y)
            reds += tile.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
    }
    // 230 / 10 gives 23 columns. 125 / 10 gives 12 full rows and one cut to 5 pixels, whose red
    // corner at y = 120 is still inside: 13 rows, 299 red pixels in all.
    EXPECT_EQ(reds, 23 * 13) << "columns at 0, 10 ... 220 and rows at 0, 10 ... 120 inside the picture";
    EXPECT_EQ(tile.pixel(220, 120), qRgb(255, 0, 0));
    EXPECT_EQ(tile.pixel(229, 124), qRgb(255, 255, 255));

    prefs.BGIMagePath = writePicture(QStringLiteral("back.png"), picture);
    Main& w = open();
    EXPECT_FALSE(shownOnPage(w, w.Rectangle6));
    // The pixel at (10, 10) is the corner of the second tile across and down. A picture that was
    // stretched or drawn once would not be red there.
    EXPECT_EQ(w.BGCanvas->backdrop().pixel(10, 10), qRgb(255, 0, 0));
    w.RemoveButton->click();
    EXPECT_TRUE(w.BGCanvas->backdrop().isNull());
    // The plain colour rectangle and the picture take turns: Rectangle6 is hidden while a
    // background picture is shown and returns when it is removed.
    EXPECT_TRUE(shownOnPage(w, w.Rectangle6));
    EXPECT_EQ(prefs.BGIMagePath, m_dir.filePath(QStringLiteral("back.png"))) << "Remove waits for Save";
    ASSERT_TRUE(w.save());
    EXPECT_EQ(prefs.BGIMagePath, QString());
}

TEST_F(MainLookPages, APictureThatCannotBeReadIsSaidOnceAndItsPathKept)
{
    struct Case {
        const char* what;
        QString path;
        const char* message;
    };
    // Two ways to fail with a message each: a path that cannot be opened here, and a file that
    // exists but holds text under a picture's name.
    const Case cases[] = {
        { "a classic path from the Mac", QStringLiteral("Macintosh HD:Pictures:back.jpg"), "Error in CreateBGImage" },
        { "no picture", writeFile(QStringLiteral("notes.jpg"), "just text"), "Not an image file" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied before opening, so the exact comparison below also proves that the message comes
        // once.
        testNotifier().clear();
        prefs.BGIMagePath = c.path;
        Main& w = open();
        EXPECT_EQ(testNotifier().messages, QStringList { QString::fromLatin1(c.message) });
        EXPECT_TRUE(isOpen());
        EXPECT_EQ(w.pBGImagePath->text(), c.path);
        // An unrelated edit, so that the save has something to store. The unreadable path must
        // come through it as it was.
        w.ftitle1field->setText(QStringLiteral("Item"));
        ASSERT_TRUE(w.save());
        settle();
        EXPECT_EQ(prefs.BGIMagePath, c.path);
    }
}

TEST_F(MainLookPages, SelectAsksAgainUntilAPictureOrCancel)
{
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString text = writeFile(QStringLiteral("notes.jpg"), "just text");
    const QString good = writePicture(QStringLiteral("good.jpg"), picture);
    Main& w = open();
    // The text file is refused with a message and the chooser opens again by itself, so a single
    // press uses up both answers.
    choosers.answers << text << good;
    w.BGImageButton->click();
    EXPECT_EQ(testNotifier().messages, QStringList { QStringLiteral("Not an image file") });
    EXPECT_EQ(choosers.asked.size(), 2);
    EXPECT_EQ(w.pBGImagePath->text(), good);
    EXPECT_EQ(prefs.BGIMagePath, QString()) << "the path waits for Save";
    w.BGImageButton->click(); // cancelled: nothing changes
    EXPECT_EQ(w.pBGImagePath->text(), good);
    ASSERT_TRUE(w.save());
    EXPECT_EQ(prefs.BGIMagePath, good);
}

TEST_F(MainLookPages, ParseCssCollectsTheSelectors)
{
    struct Case {
        const char* sheet;
        const char* classes;
    };
    // Every selector found is added behind a colon. One leading dot is dropped, so ".title" gives
    // "title" and "..x" gives ".x", while the dot inside "p.note" stays. Names found twice are
    // listed twice, braces inside a comment start no rule, and "div p" stays one entry. The colon
    // of "a:hover" is kept, so the result cannot be split back at colons without doubt.
    const Case cases[] = {
        { "/* site */ .title { color: red } h1, .big { x: 1 } p.note { }", ":title:h1:big:p.note" },
        { "a:hover { color: blue }", ":a:hover" },
        { ".x { } .x { }", ":x:x" },
        { "..x { }", ":.x" },
        { "h1, /* c */ .a { }", ":a" },
        { "/* x { y } */ .c { z }", ":c" },
        { "no rule at all", "" },
        { "", "" },
        { "  div p  { margin: 0 }\n.note\r\n{ }", ":div p:note" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        EXPECT_EQ(Main::ParseCSS(QString::fromUtf8(c.sheet)), c.classes);
    }
}

TEST_F(MainLookPages, AChosenClassStandsForTheFormatControls)
{
    // Two classes and the entry for none make the three menu rows counted below: 0 is none, 1 is
    // title, 2 is note.
    shoppingcart.CSSPath = writeFile(QStringLiteral("site.css"), ".title { } .note { }");
    shoppingcart.CssA = QStringLiteral("note");
    // "None" here and the empty text in the next line both mean that no class is chosen, so these
    // two groups start with their format controls enabled.
    shoppingcart.CssB = QStringLiteral("None");
    shoppingcart.CssD.clear();
    Main& w = open();
    EXPECT_EQ(w.CSSapop->count(), 3);
    EXPECT_EQ(w.CSSapop->currentText(), "note");
    // Each menu with the seven controls that it replaces. They are disabled while a class is
    // chosen and enabled when none is.
    const std::pair<QComboBox*, std::array<QWidget*, 7>> groups[] = {
        { w.CSSapop, { w.pHB, w.pHI, w.pHU, w.pHFr, w.pHA, w.pHS, w.pHFt } },
        { w.CSSbPop, { w.pFB, w.pFI, w.pFU, w.pFFr, w.pFA, w.pFS, w.pFFt } },
        { w.CSSdpop, { w.pRB, w.pRI, w.pRU, w.pRFr, w.pRA, w.pRS, w.pRFt } },
    };
    for (const auto& [menu, controls] : groups) {
        SCOPED_TRACE(menu->objectName().toStdString());
        const bool byClass = menu == w.CSSapop;
        for (QWidget* c : controls)
            EXPECT_EQ(c->isEnabled(), !byClass) << c->objectName().toStdString();
        // Turns each group the other way round: the first menu goes from "note" to none, the other
        // two from none to "title".
        const int pick = byClass ? 0 : 1;
        menu->setCurrentIndex(pick);
        // QComboBox sends activated only when a user picks an entry. setCurrentIndex does not send
        // it, so the signal is emitted by hand.
        emit menu->activated(pick);
        for (QWidget* c : controls)
            EXPECT_EQ(c->isEnabled(), byClass) << c->objectName().toStdString();
    }
    ASSERT_TRUE(w.save());
    // Choosing none is stored as an empty text, not as the word shown in the menu.
    EXPECT_EQ(shoppingcart.CssA, "");
    EXPECT_EQ(shoppingcart.CssB, "title");
    EXPECT_EQ(shoppingcart.CssD, "title");
}

TEST_F(MainLookPages, StoredClassesStayWhenNoStyleSheetIsRead)
{
    // No such file is written, so there are no classes to read and the menu can show only what the
    // project has stored.
    shoppingcart.CSSPath = m_dir.filePath(QStringLiteral("gone.css"));
    shoppingcart.CSSbox = true;
    // The address has to be there: with CSS support on and no address, the save is refused.
    shoppingcart.CSSURL = QStringLiteral("https://www.example.com/site.css");
    shoppingcart.CssA = QStringLiteral("title");
    shoppingcart.CssD = QStringLiteral("big");
    Main& w = open();
    EXPECT_EQ(w.CSSapop->currentText(), "title");
    EXPECT_FALSE(w.pHB->isEnabled());
    w.ftitle1field->setText(QStringLiteral("Item"));
    ASSERT_TRUE(w.save());
    settle();
    EXPECT_EQ(shoppingcart.CssA, "title");
    EXPECT_EQ(shoppingcart.CssD, "big");
    EXPECT_EQ(shoppingcart.CSSPath, m_dir.filePath(QStringLiteral("gone.css")));

    // A style sheet chosen later offers its own classes beside the stored one, and its path is stored by Save.
    const QString sheet = writeFile(QStringLiteral("site.css"), ".note { }");
    Main& again = open();
    choosers.answers << sheet;
    again.fCSSselect->click();
    // The recorded entry is prompt|start folder; section() keeps the part before the first bar, so
    // the folder does not matter here.
    EXPECT_EQ(choosers.asked.value(0).section(QLatin1Char('|'), 0, 0), "Select a css file");
    EXPECT_EQ(again.CSSapop->currentText(), "title");
    EXPECT_GE(again.CSSapop->findText(QStringLiteral("note")), 0);
    ASSERT_TRUE(again.save());
    EXPECT_EQ(shoppingcart.CSSPath, sheet);
    // Holds the classes of the sheet just read, in the form that ParseCSS gives. "title" is still
    // offered in the menu because it is stored, but it is not in the sheet and so not in this
    // list.
    EXPECT_EQ(shoppingcart.CSSstyles, ":note");
}

TEST_F(MainLookPages, CssSupportNeedsItsAddress)
{
    Main& w = open();
    w.fCSSBox->click();
    w.fCSSURL->clear();
    // Leaves the CSS page first, so that the check below shows the refused save turning to page
    // 15, index 14, where the address is missing.
    w.showPageNumber(1);
    EXPECT_FALSE(w.save());
    EXPECT_EQ(testNotifier().messages,
        QStringList { QStringLiteral("Please enter the URL to your CSS page or disable the CSS support option.") });
    EXPECT_EQ(w.currentPage(), 14);
    EXPECT_TRUE(isOpen());
    // The refused save stored nothing, although the box is on in the window.
    EXPECT_FALSE(shoppingcart.CSSbox);
    w.fCSSURL->setText(QStringLiteral(" "));
    EXPECT_TRUE(w.save()) << "an address of one blank passes";
}

TEST_F(MainLookPages, TablesKeepTheirStoredTexts)
{
    struct Case {
        const char* pad;
        int shown;
        const char* afterPick; // "" when not picked
    };
    // For a number in range the menu index equals it: "4" shows row 4 and "7" shows row 7. "",
    // "NONE" and "99" have no row and show row 0. Picking row 4 stores that row's own text, "4"
    // with two blanks after it.
    const Case cases[]
        = { { "", 0, "" }, { "NONE", 0, "" }, { "4", 4, "" }, { "4  ", 4, "" }, { "7", 7, "4  " }, { "99", 0, "" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pad);
        resetToFactory();
        prefs.CellPad = QString::fromLatin1(c.pad);
        prefs.CellSpace = QString::fromLatin1(c.pad);
        // Stored in small letters and shown as "Center". The last check wants the small letters
        // back, so a menu nobody touched must not write its own spelling.
        prefs.CellAlign = QStringLiteral("center");
        Main& w = open();
        EXPECT_EQ(w.CellPadPop->currentIndex(), c.shown);
        EXPECT_EQ(w.CellAlignPop->currentText(), "Center");
        // Only the spacing is picked, and only in the "7" row; the padding, set to the same text,
        // shows that an untouched menu is left alone.
        if (*c.afterPick)
            w.CellSpacePop->setCurrentIndex(4);
        w.ftitle1field->setText(QStringLiteral("Item"));
        ASSERT_TRUE(w.save());
        settle();
        EXPECT_EQ(prefs.CellPad, QString::fromLatin1(c.pad)) << "unchanged, it keeps its exact text";
        EXPECT_EQ(prefs.CellSpace, *c.afterPick ? QString::fromLatin1(c.afterPick) : QString::fromLatin1(c.pad));
        EXPECT_EQ(prefs.CellAlign, "center");
    }
}

TEST_F(MainLookPages, HiddenAndWindowMadeSettingsPassUnchanged)
{
    // Three different counts go in and must come out as they were; a save that wrote one fixed
    // number would fail at least two of the rounds.
    for (const int images : { 30, 2, 32 }) {
        SCOPED_TRACE(images);
        resetToFactory();
        prefs.NumberAlbumImg = images;
        shoppingcart.WATERMARKBox = true;
        prefs.LogoPop = QStringLiteral("2");
        QImage logo(20, 10, QImage::Format_RGB32);
        logo.fill(Qt::green);
        prefs.CustomLogoCanvas = logo;
        prefs.CustomLogoPath = QStringLiteral("/logos/mine.png");
        Main& w = open();
        EXPECT_TRUE(w.fWatermarkBox->isChecked());
        EXPECT_TRUE(shownOnPage(w, w.fWatermarkGroup)) << "the watermark editor's opener is shown";
        // Gives the save a real change to store, so that the settings checked below pass through
        // an actual save.
        w.ftitle1field->setText(QStringLiteral("Item"));
        ASSERT_TRUE(w.save());
        settle();
        EXPECT_EQ(prefs.NumberAlbumImg, images);
        EXPECT_TRUE(shoppingcart.WATERMARKBox);
        EXPECT_EQ(prefs.LogoPop, "2");
        // QImage compares size and pixels, so this holds for an equal copy as well as for the same
        // image.
        EXPECT_EQ(prefs.CustomLogoCanvas, logo);
    }
}

TEST_F(MainLookPages, EmptyHeightsGetTheirDefaultsAtSaveAndHeightsAreChecked)
{
    prefs.ThumbField.clear();
    prefs.ImgHeightSize.clear();
    Main& w = open();
    EXPECT_EQ(w.pThumbField->text(), "125");
    EXPECT_EQ(w.ImgHeightSizeField->text(), "600");
    // The defaults 125 and 600 are in the fields already, but the project still has empty texts
    // and keeps them after Cancel.
    EXPECT_TRUE(prefs.ThumbField.isEmpty()) << "opening writes nothing";
    w.CancelButton1->click();
    settle();
    EXPECT_TRUE(prefs.ThumbField.isEmpty());

    struct Case {
        const char* control;
        const char* text;
    };
    // Zero, a fraction, a negative number and digits followed by a letter. A height must be a
    // whole number above zero.
    const Case refused[] = { { "pThumbField", "0" }, { "pThumbField", "12.5" }, { "ImgHeightSizeField", "-5" },
        { "ImgHeightSizeField", "0600x" } };
    for (const Case& c : refused) {
        SCOPED_TRACE(std::string(c.control) + " " + c.text);
        testNotifier().clear();
        Main& again = open();
        find<QLineEdit>(again, QString::fromLatin1(c.control))->setText(QString::fromLatin1(c.text));
        EXPECT_FALSE(again.save());
        // Stops the test if there is no message, because first() must not be called on an empty
        // list.
        ASSERT_EQ(testNotifier().messages.size(), 1);
        EXPECT_TRUE(testNotifier().messages.first().contains(QStringLiteral("height in pixels")));
        // Index 15 is page 16, "Image options", where both fields are.
        EXPECT_EQ(again.currentPage(), 15);
        again.CancelButton1->click();
        settle();
    }
    // Here the defaults are saved without being typed. The refused texts of the rounds before went
    // away with their windows.
    Main& last = open();
    ASSERT_TRUE(last.save());
    EXPECT_EQ(prefs.ThumbField, "125");
    EXPECT_EQ(prefs.ImgHeightSize, "600");
}

TEST_F(MainLookPages, TheTemplateChoice)
{
    const QString good = writeTemplate(QStringLiteral("good.html"), true);
    const QString bad = writeTemplate(QStringLiteral("bad.html"), false);
    struct Case {
        const char* what;
        bool basicBefore;
        const char* pathBefore;
        const char* press; // "button" or "custom"
        QString chosen; // "" cancelled
        bool basicAfter;
        QString pathAfter;
        const char* message;
    };
    // The way back is what matters in these rows: a cancelled chooser or a file without tags
    // restores the choice from before the press. That is Basic with an empty path, or Custom with
    // "/t/old.html" in the third row.
    const Case cases[] = {
        { "Select Custom, chosen", true, "", "button", good, false, good, "" },
        { "Select Custom, cancelled while Basic", true, "", "button", QString(), true, QString(), "" },
        { "Select Custom, cancelled while Custom", false, "/t/old.html", "button", QString(), false,
            QStringLiteral("/t/old.html"), "" },
        { "Select Custom, file without tags", true, "", "button", bad, true, QString(),
            "The Custom file did not include the correct tags. See the readme for help." },
        { "Custom with no file, chosen", true, "", "custom", good, false, good, "" },
        { "Custom with no file, cancelled", true, "", "custom", QString(), true, QString(), "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetToFactory();
        testNotifier().clear();
        prefs.BasicBox = c.basicBefore;
        // The two settings exclude each other and are written as a pair, as the checks after the
        // save expect them.
        prefs.CustomBox = !c.basicBefore;
        prefs.CustomPathField = QString::fromLatin1(c.pathBefore);
        // make_tuple copies the three texts, so the comparison after the choice is with their old
        // contents. Choosing a template here must not load it into the running job.
        const auto bodies = std::make_tuple(testRun().frame().body1, testRun().frame().body2, testRun().frame().body7);
        Main& w = open();
        testNotifier().clear(); // a missing stored template is said at opening
        // Removes an answer that an earlier row may have left unused; otherwise this row could
        // receive the wrong file.
        choosers.answers.clear();
        choosers.answers << c.chosen;
        if (qstrcmp(c.press, "button") == 0)
            w.CustomTemplateButton->click();
        else
            w.pcustomBox->click();
        EXPECT_EQ(w.pBasicBox->isChecked(), c.basicAfter);
        EXPECT_EQ(w.pcustomBox->isChecked(), !c.basicAfter);
        EXPECT_EQ(w.pCustomPathField->text(), c.pathAfter);
        // Joined without a separator: no message gives the empty text, and a message said twice
        // would not match.
        EXPECT_EQ(testNotifier().messages.join(QString()), QString::fromLatin1(c.message));
        EXPECT_EQ(std::make_tuple(testRun().frame().body1, testRun().frame().body2, testRun().frame().body7), bodies)
            << "no page segments are set";
        ASSERT_TRUE(w.save());
        settle();
        EXPECT_EQ(prefs.BasicBox, c.basicAfter);
        EXPECT_EQ(prefs.CustomBox, !c.basicAfter);
        EXPECT_EQ(prefs.CustomPathField, c.pathAfter);
    }
}

TEST_F(MainLookPages, OpeningWithCustomAndNoFileOpensNoChooser)
{
    prefs.BasicBox = false;
    prefs.CustomBox = true;
    // With Custom on and no path, a click on the radio button would open the chooser, as in the
    // table above. Loading sets the same button and must not do so.
    prefs.CustomPathField.clear();
    Main& w = open();
    EXPECT_TRUE(w.pcustomBox->isChecked());
    EXPECT_TRUE(choosers.asked.isEmpty());
}

TEST_F(MainLookPages, TheLogoMode)
{
    QImage logo(20, 10, QImage::Format_RGB32);
    logo.fill(Qt::green);
    QStringList opened;
    setWindowOpener(QStringLiteral("CustomLogoWin"), [&opened] { opened << QStringLiteral("CustomLogoWin"); });
    struct Case {
        const char* what;
        const char* stored;
        bool picture;
        int pick; // -1: none
        bool windowOpened;
        bool canvasShown;
        bool showsLogo;
    };
    // The stored text is the menu index: 0 Yes, 1 No, 2 Custom. The custom logo window opens in
    // one row only, where Custom is picked by hand and there is no picture; the same state loaded
    // from the project opens nothing. The canvas is hidden for No alone.
    const Case cases[] = {
        { "Yes", "0", false, -1, false, true, false },
        { "No", "1", false, -1, false, false, false },
        { "Custom with a picture", "2", true, -1, false, true, true },
        { "Custom without a picture opens nothing", "2", false, -1, false, true, false },
        { "Custom picked without a picture", "0", false, 2, true, true, false },
        { "Custom picked with a picture", "0", true, 2, false, true, true },
        { "No picked", "2", true, 1, false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetToFactory();
        opened.clear();
        prefs.LogoPop = QString::fromLatin1(c.stored);
        // A null image stands for no picture, which is what the choice of Custom depends on.
        prefs.CustomLogoCanvas = c.picture ? logo : QImage();
        Main& w = open();
        if (c.pick >= 0) {
            w.pLogoPop->setCurrentIndex(c.pick);
            // Emitted by hand because setting the index does not count as a user's pick, and it is
            // the pick that opens the window.
            emit w.pLogoPop->activated(c.pick);
        }
        EXPECT_EQ(!opened.isEmpty(), c.windowOpened);
        EXPECT_EQ(shownOnPage(w, w.CreatedCanvas), c.canvasShown);
        // True only for the custom picture itself; with Yes the canvas is shown but must hold
        // something else.
        EXPECT_EQ(w.CreatedCanvas->backdrop() == logo, c.showsLogo);
        w.CancelButton1->click();
        settle();
    }
    setWindowOpener(QStringLiteral("CustomLogoWin"), {});
}

TEST_F(MainLookPages, TheCustomLogoWindowSetsThePreview)
{
    QImage logo(20, 10, QImage::Format_RGB32);
    logo.fill(Qt::green);
    Main& w = open();
    // Called directly in place of the custom logo window, with the menu index and the picture.
    sitePropertiesLogoPreview(2, logo);
    EXPECT_EQ(w.pLogoPop->currentIndex(), 2);
    EXPECT_EQ(w.CreatedCanvas->backdrop(), logo);
    // Back to Yes with no picture: the canvas stays visible, but the green logo must be gone from
    // it.
    sitePropertiesLogoPreview(0, QImage());
    EXPECT_EQ(w.pLogoPop->currentIndex(), 0);
    EXPECT_TRUE(shownOnPage(w, w.CreatedCanvas));
    EXPECT_NE(w.CreatedCanvas->backdrop(), logo);
}

TEST_F(MainLookPages, ButtonsOpenTheirWindows)
{
    struct Case {
        const char* button;
        const char* window;
    };
    const Case cases[] = { { "PushButton7", "ButtonsWin" }, { "fWatermarkButton", "watermark" },
        { "CustomButton", "CustomLogoWin" }, { "ABButton", "MainIndexWin" } };
    QStringList opened;
    for (const Case& c : cases) {
        const QString window = QString::fromLatin1(c.window);
        setWindowOpener(window, [&opened, window] { opened << window; });
    }
    // Turned on before opening, since the watermark button is one of those pressed below and a
    // disabled button ignores click().
    shoppingcart.WATERMARKBox = true;
    Main& w = open();
    // ABButton is still pressed in the loop: click() works on a hidden button as long as it is
    // enabled, so its connection is tested although no user can reach it.
    EXPECT_FALSE(shownOnPage(w, w.ABButton)) << "the index-page texts window stays unreachable";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        opened.clear();
        find<QPushButton>(w, QString::fromLatin1(c.button))->click();
        EXPECT_EQ(opened, QStringList { QString::fromLatin1(c.window) });
    }
    // The recorders refer to the local list and must not outlive it.
    for (const Case& c : cases)
        setWindowOpener(QString::fromLatin1(c.window), {});
}

} // namespace

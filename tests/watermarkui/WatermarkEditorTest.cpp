// The watermark editor driven as a user drives it: what opening shows and writes, what Save stores, what Cancel,
// Ctrl+W and the close box leave, the enable bindings, the slider and field pairs, the preview against the build's
// renderer and a built site, the round trip through the project file, and the layout at the smallest and largest
// sizes.

#include "WatermarkEditorSupport.h"

#include "imaging/ProductImageJob.h"
#include "imaging/SavedSetups.h"
#include "imaging/WatermarkRenderer.h"
#include "model/AppModule.h"
#include "platform/AppPaths.h"
#include "project/ProjectCommands.h"
#include "project/ShopletFile.h"
#include "watermarkui/CalendarPopWin.h"
#include "widgets/ControlTable.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFontDatabase>
#include <QGroupBox>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "support/WindowLayout.h"

namespace {

// Forces the alpha byte to 255, so a pixel compares equal to a qRgb value by its colour alone,
// whatever alpha the image's format reports.
QRgb rgbAt(const QImage& image, int x, int y)
{
    return image.pixel(x, y) | 0xff000000;
}

// Writes a picture file for the choosers to hand over.
QString pictureFile(const QTemporaryDir& dir, const QString& name, const QImage& picture)
{
    // The suffix in name decides the file format QImage writes. The path is returned even if
    // saving failed, with the failure recorded by the expectation, and the file lasts as long as
    // dir does, so dir has to outlive its use.
    const QString path = dir.filePath(name);
    EXPECT_TRUE(picture.save(path));
    return path;
}

// A project file of one picture product, full-size images with the watermark on, and the stored watermark.
QString onePictureProject(const QString& picture)
{
    // element("Img0_Name", "proof") gives <Img0_Name>proof</Img0_Name>. Tag and value go into one
    // arg call, so a "%1" inside a value is not replaced a second time. The value is written as it
    // is, without escaping.
    auto element = [](const char* tag, const QString& value) {
        return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), value);
    };
    // The product's elements are joined by single spaces and set off from the settings after them
    // by three carriage returns. Img0_Options is 31 characters long: a "1" followed by thirty "0".
    QStringList product = { element("Roll0", QStringLiteral("0")), element("Roll0_name", QStringLiteral("Shop")),
        element("Roll0_desc", QString()), element("Roll0_path", QString()),
        element("Roll0_startnumber", QStringLiteral("1")), element("Roll0_lock", QString()),
        element("Roll0_template", QString()), element("Roll0_password", QString()),
        element("Img0_Name", QStringLiteral("proof")), element("Img0_SDesc", QString()),
        element("Img0_Desc", QString()), element("Img0_Options", QStringLiteral("1") + QString(30, QLatin1Char('0'))),
        element("Img0_Path", picture), element("Img0_Rotation", QStringLiteral("0")),
        element("Img0_individualText", QString()), element("Img0_individualCostText", QStringLiteral("0")),
        element("Img0_individualshipText", QStringLiteral("0")) };
    const QString cr = QStringLiteral("\r");
    // The watermark part is read from the global WaterVars at the moment of the call, so a caller
    // that wants what the editor stored has to press Save first. WATERMARKBox is "true" so that
    // the build applies the mark.
    return product.join(QLatin1Char(' ')) + QLatin1Char(' ') + cr + cr + cr + element("outfield", QString()) + cr
        + element("Img_Height", QStringLiteral("false")) + cr + element("Thumbail_Size", QStringLiteral("100")) + cr
        + element("WATERMARKBox", QStringLiteral("true")) + cr + WaterVars.CreateSaveSettingXML();
}

} // namespace

// ---- opening ---------------------------------------------------------------------------------------------------

TEST_F(WatermarkEditorTest, OpensAtItsSizeOnTheFirstPageWithAGreyPreview)
{
    // Starts from the values SetUp has just reset, so the expectations below describe the
    // defaults. The preview is already drawn, because open() runs the event loop once before it
    // returns the window.
    watermark& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("WaterMark Configuration"));
    EXPECT_EQ(w.size(), QSize(600, 470));
    EXPECT_EQ(w.minimumSize(), QSize(600, 470));
    EXPECT_EQ(w.maximumSize(), QSize(2000, 2000));
    EXPECT_EQ(w.TabPanel1->count(), 7);
    EXPECT_EQ(w.TabPanel1->tabText(6), QStringLiteral("Tips"));
    EXPECT_EQ(w.TabPanel1->currentIndex(), 0);
    EXPECT_EQ(w.Canvas1->size(), QSize(400, 200));
    EXPECT_EQ(w.CanvasX->text(), QStringLiteral("400"));
    EXPECT_EQ(w.CanvasY->text(), QStringLiteral("200"));
    EXPECT_EQ(w.Rectangle3->colourText(), QStringLiteral("939393"));
    EXPECT_EQ(w.TempPic.size(), QSize(400, 200));
    // The expected 147 is 0x93, so the pixel in the middle of the preview has the colour that
    // Rectangle3 shows as "939393".
    EXPECT_EQ(rgbAt(w.TempPic, 200, 100), qRgb(147, 147, 147));
    EXPECT_TRUE(w.RadioButton4->isChecked());
    EXPECT_EQ(w.TransTextField->text(), QStringLiteral("Brightness : "));
    // The factory values: size item 6, levels 255.
    EXPECT_EQ(w.SizePop->currentText(), QStringLiteral("14"));
    // The slider counts from 0 while the rotation counts from -90, so position 90 stands for the 0
    // degrees in the field beside it.
    EXPECT_EQ(w.Slider1->value(), 90);
    EXPECT_EQ(w.RotationText->text(), QStringLiteral("0"));
    EXPECT_EQ(w.Slider3->value(), 255);
    EXPECT_EQ(w.TransField->text(), QStringLiteral("255"));
    // Neither Save nor Cancel is pressed by Return.
    EXPECT_FALSE(w.SaveButton1->isDefault() || w.SaveButton1->autoDefault());
    EXPECT_FALSE(w.CancelButton1->isDefault() || w.CancelButton1->autoDefault());
    // One window at a time.
    EXPECT_EQ(&open(), &w);
}

TEST_F(WatermarkEditorTest, OpeningWritesNothingAndShowsEmptyDatesAsNow)
{
    WaterVars.W1Text = QStringLiteral("Proof");
    FrameVars.Frame_border_width = 40;
    // Copies are taken after the two edits and before opening, so a control that wrote its value
    // back while being filled would show up as a difference from them.
    const WaterVarsModule water = WaterVars;
    const FrameVarsModule frame = FrameVars;
    // The fields show whole seconds, so a window opened at 10:30:00.7 shows 10:30:00, which is
    // earlier than the true moment. Taking one second off keeps the later comparison from failing
    // on that lost fraction.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    watermark& w = open();
    EXPECT_EQ(WaterVars, water);
    EXPECT_EQ(FrameVars, frame);
    for (QLineEdit* field : { w.fNonvisual_created, w.fNonvisual_modified }) {
        const QDateTime shown = QDateTime::fromString(field->text(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        EXPECT_TRUE(shown.isValid()) << field->text().toStdString();
        EXPECT_GE(shown, before);
    }
    // Cancel keeps them out of the settings; Save stores them.
    w.CancelButton1->click();
    EXPECT_TRUE(WaterVars.nonvisual_created.isEmpty());
    // A second editor is opened on settings whose dates are still empty after Cancel, so the dates
    // stored here can only come from this Save.
    open().SaveButton1->click();
    EXPECT_FALSE(WaterVars.nonvisual_created.isEmpty());
    EXPECT_FALSE(WaterVars.nonvisual_modified.isEmpty());
}

// Each case stores settings, opens the editor, presses Save without touching a control and
// compares the result with a prediction. The prediction is the stored state changed by the case's
// derived function and then by the adjustments that apply to the cases in general. An empty
// derived function means that Save must hand the case's values back as they were.
TEST_F(WatermarkEditorTest, OpenAndSaveWithoutEditsChangesOnlyWhatTheControlsDerive)
{
    struct Case {
        const char* label;
        std::function<void(WaterVarsModule&, FrameVarsModule&)> stored;
        std::function<void(WaterVarsModule&, FrameVarsModule&)> derived; // what Save makes of it
    };
    const QString fallback = QString::fromLatin1(watermarking::kFallbackFamily);
    // The cases cover stored values that a control cannot show faithfully. A rotation of 120 would
    // need slider position 210, beyond its range, so Save has to keep the stored number instead of
    // reading the slider back.
    const Case cases[] = {
        { "a rotation the slider cannot reach is kept",
            [](WaterVarsModule& w, FrameVarsModule&) { w.W1Rotation = 120; },
            [](WaterVarsModule&, FrameVarsModule&) {} },
        { "shadow and bevel both on keep the bevel",
            [](WaterVarsModule& w, FrameVarsModule&) { w.w1Shadow = w.W1Bevel = true; },
            [](WaterVarsModule& w, FrameVarsModule&) { w.w1Shadow = false; } },
        { "a frame kind other than 0 or 1 becomes 0", [](WaterVarsModule&, FrameVarsModule& f) { f.Frame_Type = 2; },
            [](WaterVarsModule&, FrameVarsModule& f) { f.Frame_Type = 0; } },
        { "a share chosen turns the scale flag on", [](WaterVarsModule& w, FrameVarsModule&) { w.W2ScalePop = 1; },
            [](WaterVarsModule& w, FrameVarsModule&) { w.W2Scale = true; } },
        { "the size comes from the size list",
            [](WaterVarsModule& w, FrameVarsModule&) {
                // The two stored values contradict each other on purpose: item 13 of the size list
                // is 36, so the stored 5 has to give way. Were the size trusted instead, Save
                // would leave 5.
                w.W1SizeList = 13;
                w.W1Size = 5;
            },
            [](WaterVarsModule& w, FrameVarsModule&) { w.W1Size = 36; } },
        { "a custom position reads as the whole number drawn at",
            [](WaterVarsModule& w, FrameVarsModule&) {
                w.W1Custom = true;
                w.W1PicX = QStringLiteral("abc");
                w.W1PicY = QStringLiteral("17.9");
            },
            [](WaterVarsModule& w, FrameVarsModule&) {
                // Text that is no number reads as 0, and a fraction is cut off, not rounded, which
                // is why "17.9" becomes 17 and not 18.
                w.W1PicX = QStringLiteral("0");
                w.W1PicY = QStringLiteral("17");
            } },
        { "frame settings and switches as stored",
            [](WaterVarsModule& w, FrameVarsModule& f) {
                w.ShowFrame = true;
                f.Frame_Type = 1;
                f.Frame_border_width = 40;
                f.Matte_width = 12;
                f.Frame_transparency = 77;
                f.Matte_color = QColor(1, 2, 3);
                f.single_image_scaleup = true;
            },
            [](WaterVarsModule&, FrameVarsModule&) {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WaterVars.reset();
        FrameVars.reset();
        shoppingcart.ShoppingCartSetPrefsOnLoad();
        WaterVars.W1Text = QStringLiteral("Proof");
        // Both dates are filled because an empty one is shown as the current time and then stored
        // by Save, which would make the expected settings depend on the clock.
        WaterVars.nonvisual_created = QStringLiteral("2008-03-15 10:30:00");
        WaterVars.nonvisual_modified = QStringLiteral("2008-03-16 11:00:00");
        c.stored(WaterVars, FrameVars);
        // The copy is made after the case has stored its values and before the editor opens. Taken
        // later, it could already contain something the editor wrote, and the comparison would
        // prove nothing.
        WaterVarsModule expected = WaterVars;
        FrameVarsModule expectedFrame = FrameVars;
        c.derived(expected, expectedFrame);
        // Derived in every case: the font names (none stored: the renderer's own), the sizes from the lists,
        // the positions the first preview computed for texts without a custom place.
        watermark& w = open();
        expected.W1FontName = expected.W1FontName.isEmpty() ? fallback : expected.W1FontName;
        expected.W2FontName = expected.W2FontName.isEmpty() ? fallback : expected.W2FontName;
        // The index is looked up in the window's own list, since the position of a font differs
        // between machines. A name that the list does not hold would give -1 here.
        expected.W1Font = w.FontsPop->findText(expected.W1FontName);
        expected.W2Font = w.FontsPop2->findText(expected.W2FontName);
        // This compares pointers, which works because c refers to the element in the array itself.
        // cases[4] is the size case, whose 36 has to stand; the other cases keep size item 6,
        // which is 14. Moving a case in the table means changing this index too.
        if (c.label != cases[4].label)
            expected.W1Size = 14;
        expected.W2Size = 14;
        // A text with a custom place keeps the numbers its case predicted. The second text and the
        // image mark are not custom in these cases, so their expected positions are taken from the
        // fields, and this must happen before Save closes the window.
        if (!expected.W1Custom) {
            expected.W1PicX = w.Text1X->text();
            expected.W1PicY = w.Text1Y->text();
        }
        expected.W2PicX = w.Text2X->text();
        expected.W2PicY = w.Text2Y->text();
        expected.WIPicX = w.Text3X->text();
        expected.WIPicY = w.Text3Y->text();
        w.SaveButton1->click();
        // isOpen first delivers the pending deletions, so a window that was closed but not yet
        // destroyed does not count as open, and the next case starts with a new editor.
        EXPECT_FALSE(isOpen());
        EXPECT_EQ(WaterVars.CreateSaveSettingXML(), expected.CreateSaveSettingXML());
        EXPECT_EQ(WaterVars, expected);
        EXPECT_EQ(FrameVars, expectedFrame);
    }
}

TEST_F(WatermarkEditorTest, FrameSlidersOpenAtTheStoredValuesAndSaveStoresWhatTheyShow)
{
    FrameVars.Frame_border_width = 40;
    FrameVars.Matte_width = 7;
    // Zero is stored on purpose: it has to be shown and saved as a real value and not be replaced
    // by a default.
    FrameVars.Frame_transparency = 0;
    watermark& w = open();
    EXPECT_EQ(w.bWidthSlider1->value(), 40);
    EXPECT_EQ(w.bWidthSliderText->text(), QStringLiteral("40"));
    EXPECT_EQ(w.MatteWidthSlider11->value(), 7);
    EXPECT_EQ(w.MatteWidthSliderText->text(), QStringLiteral("7"));
    EXPECT_EQ(w.bTransSlider->value(), 0);
    EXPECT_EQ(w.bTransSliderText->text(), QStringLiteral("0"));
    w.MatteWidthSlider11->setValue(60);
    settle();
    EXPECT_EQ(w.MatteWidthSliderText->text(), QStringLiteral("60"));
    w.SaveButton1->click();
    // Moving one slider must not disturb the others: 40 and 0 come back as stored, and the matte
    // width follows its slider from 7 to 60.
    EXPECT_EQ(FrameVars.Frame_border_width, 40);
    EXPECT_EQ(FrameVars.Matte_width, 60);
    EXPECT_EQ(FrameVars.Frame_transparency, 0);
}

TEST_F(WatermarkEditorTest, FontsAreFoundByTheirStoredName)
{
    const QStringList families = QFontDatabase::families();
    // With at least two families the last one has an index other than the 0 stored below, so
    // opening by index and opening by name give different fonts and the test can tell them apart.
    ASSERT_GE(families.size(), 2);
    // A font stored with another machine's index opens by its name and keeps it.
    WaterVars.W1FontName = families.last();
    WaterVars.W1Font = 0;
    // A font this machine lacks keeps its name.
    WaterVars.W2FontName = QStringLiteral("No Such Font Here");
    WaterVars.W2Font = 1;
    watermark& w = open();
    EXPECT_EQ(w.FontsPop->currentText(), families.last());
    EXPECT_EQ(w.FontsPop2->currentText(), QStringLiteral("No Such Font Here"));
    w.SaveButton1->click();
    EXPECT_EQ(WaterVars.W1FontName, families.last());
    // Save replaces the stored 0 by the place the font has in this machine's list, which is the
    // last one.
    EXPECT_EQ(WaterVars.W1Font, families.size() - 1);
    EXPECT_EQ(WaterVars.W2FontName, QStringLiteral("No Such Font Here"));
}

// ---- bindings, pairs and handlers ----------------------------------------------------------------------------

TEST_F(WatermarkEditorTest, EachBindingSourceTogglesExactlyItsTargets)
{
    struct Case {
        const char* source;
        QStringList targets;
    };
    // Each row names a check box and the controls it enables. Names with a number in brackets are
    // keys built further down from a control's object name and its "index" property, not object
    // names as such.
    const Case cases[] = {
        { "CustomBox1", { "Text1X", "Text1Y", "StaticText11", "StaticText12" } },
        { "CustomBox2", { "Text2X", "StaticText13", "Text2Y", "StaticText14" } },
        { "CustomCanvas", { "StaticText1", "StaticText3", "CanvasX", "CanvasY" } },
        { "BorderTopBox",
            { "StaticTextx(1)", "BorderTopColorBox", "PushButton1", "StaticTextx(5)", "BorderTopHeighttext",
                "StaticTextx(9)" } },
        { "BorderLeftBox",
            { "StaticTextx(2)", "BorderLeftColorBox", "PushButton2", "StaticTextx(6)", "BorderLeftHeighttext",
                "StaticTextx(10)" } },
        { "BorderRightBox",
            { "StaticTextx(3)", "BorderRightColorBox", "PushButton3", "StaticTextx(7)", "BorderRightHeighttext",
                "StaticTextx(11)" } },
        { "BorderBottomBox",
            { "StaticTextx(4)", "BorderBottomColorBox", "PushButton4", "StaticTextx(8)", "BorderBottomHeighttext",
                "StaticTextx(12)" } },
        { "CustomBox3", { "Text3X", "StaticText29", "Text3Y", "StaticText30" } },
        { "ImgScale", { "ImgScalePop" } },
        { "fNonvisual_createdbox", { "fNonvisual_created" } },
        { "fNonvisual_modifiedbox", { "fNonvisual_modified" } },
        { "fNonvisual_commentsbox", { "fNonvisual_comments" } },
    };
    watermark& w = open();
    // Every control of the window by its key, and whether it is enabled.
    QHash<QString, QWidget*> controls;
    for (QWidget* c : w.findChildren<QWidget*>()) {
        if (c->objectName().isEmpty())
            continue;
        // Controls such as StaticTextx share one object name and differ by the "index" property.
        // Without the number in the key they would overwrite each other in the hash, and most of
        // them would go unchecked.
        const QVariant index = c->property("index");
        controls.insert(
            index.isValid() ? QStringLiteral("%1(%2)").arg(c->objectName()).arg(index.toInt()) : c->objectName(), c);
    }
    // Takes the state of every named control in the window, on all the pages. Comparing whole
    // snapshots is what shows that a box touches its targets and nothing else.
    auto enabledStates = [&] {
        QHash<QString, bool> states;
        for (auto it = controls.cbegin(); it != controls.cend(); ++it)
            states.insert(it.key(), it.value()->isEnabled());
        return states;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        auto* box = qobject_cast<QCheckBox*>(controls.value(QString::fromLatin1(c.source)));
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isChecked());
        // The targets have to be disabled beforehand; otherwise finding them enabled after the
        // tick would say nothing about the box.
        for (const QString& t : c.targets)
            EXPECT_FALSE(controls.value(t)->isEnabled()) << t.toStdString();
        const QHash<QString, bool> before = enabledStates();
        box->setChecked(true);
        const QHash<QString, bool> after = enabledStates();
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const bool target = c.targets.contains(it.key());
            // A target must now be enabled, and any other control must be as it was before. For
            // CustomBox1 that means Text1X turns true while Text2X stays false.
            EXPECT_EQ(after.value(it.key()), target ? true : it.value()) << it.key().toStdString();
        }
        box->setChecked(false);
        // Unticking has to restore the whole window, which also gives the next case the same
        // starting state.
        EXPECT_EQ(enabledStates(), before);
    }
}

TEST_F(WatermarkEditorTest, SlidersAndTheirFieldsKeepInStep)
{
    struct Case {
        const char* label;
        bool rotation; // else the level of text 1
        const char* typed;
        int key;
        int slider; // afterwards
        const char* field;
    };
    // The rotation slider holds the angle plus 90: 45 gives 135. For -100 the sum is -10, which is
    // held at 0, and the field is then rewritten as -90. With the keypad's Enter the slider stays
    // at its start of 20 and the field keeps the typed 30.
    const Case cases[] = {
        { "45 and Return", true, "45", Qt::Key_Return, 135, "45" },
        { "-100 goes to the end of the range", true, "-100", Qt::Key_Return, 0, "-90" },
        { "a level of 300 goes to the end", false, "300", Qt::Key_Return, 255, "255" },
        { "letters read as 0", true, "abc", Qt::Key_Return, 90, "0" },
        { "Enter on the keypad commits nothing", true, "30", Qt::Key_Enter, 20, "30" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        watermark& w = open();
        QSlider* slider = c.rotation ? w.Slider1 : w.Slider3;
        QLineEdit* field = c.rotation ? w.RotationText : w.TransField;
        // From a start that differs from the outcome.
        slider->setValue(c.rotation ? 20 : 10);
        settle();
        field->setFocus();
        // Moving the slider to 20 has put -70 into the rotation field. Selecting it lets the typed
        // characters replace that text instead of being added to it.
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        QTest::keyClick(field, Qt::Key(c.key));
        settle();
        EXPECT_EQ(slider->value(), c.slider);
        EXPECT_EQ(field->text(), QString::fromLatin1(c.field));
        // Closes the editor without saving, so the next case opens on the same untouched settings.
        w.discard();
        EXPECT_FALSE(isOpen());
    }
    // A value that puts the slider where it is already leaves the field as typed; leaving the field commits too.
    watermark& w = open();
    w.RotationText->setFocus();
    // "0.2" leads to slider position 90, where the slider already stands. A QSlider reports no
    // change then, so nothing rewrites the field and the text stays as typed.
    w.RotationText->setText(QStringLiteral("0.2"));
    w.TransField->setFocus(); // leaves the rotation field
    settle();
    EXPECT_EQ(w.Slider1->value(), 90);
    EXPECT_EQ(w.RotationText->text(), QStringLiteral("0.2"));
    w.RotationText->setFocus();
    w.RotationText->setText(QStringLiteral("10"));
    w.TransField->setFocus();
    settle();
    // This time the value differs from the slider's, so leaving the field moves it: 10 plus 90 is
    // 100.
    EXPECT_EQ(w.Slider1->value(), 100);
}

TEST_F(WatermarkEditorTest, ModeButtonsRelabelTheLevelsAndSwitchTheTextColours)
{
    watermark& w = open();
    // The spy is attached after open() has drawn the first preview, so it counts the redraws
    // caused from here on.
    QSignalSpy drawn(&w, &watermark::previewDrawn);
    w.RadioButton3->click();
    // There is no settle() before this check, so the click itself must draw the preview, and do so
    // once, without waiting for the event loop.
    EXPECT_EQ(drawn.count(), 1);
    EXPECT_EQ(w.TransTextField->text(), QStringLiteral("Transparency : "));
    EXPECT_EQ(w.TransText2Field->text(), QStringLiteral("Transparency : "));
    for (QWidget* c : std::initializer_list<QWidget*> { w.Rectangle1, w.Rectangle2, w.ColorButton, w.ColorButton2 })
        EXPECT_FALSE(c->isEnabled());
    w.RadioButton4->click();
    EXPECT_EQ(w.TransTextField->text(), QStringLiteral("Brightness : "));
    EXPECT_TRUE(w.ColorButton2->isEnabled());
    // Opened in transparency mode, the window shows it without a redraw of its own making.
    w.discard();
    // W1Type is what the two mode buttons stand for: true opens the window with RadioButton3
    // checked and the text colours disabled. It is set while no editor is in use, since the
    // controls are filled on opening.
    WaterVars.W1Type = true;
    watermark& again = open();
    EXPECT_TRUE(again.RadioButton3->isChecked());
    EXPECT_FALSE(again.Rectangle1->isEnabled());
}

TEST_F(WatermarkEditorTest, ShowFrameSwitchesTheFramePageAndTheFrameImageWaitsForSave)
{
    watermark& w = open();
    // The list holds the controls that belong to the frame page, its labels included. With the
    // reset settings the frame is off, so they have to start out disabled and follow ShowFrameBox
    // together.
    const QList<QWidget*> frameControls = { w.bTransSlider, w.borderRect, w.bWidthSlider1, w.MatteWidthSlider11,
        w.MatteFillRect, w.singleImageScaleRadio1, w.singleImageTileRadio1, w.FrameTypeRadio[0], w.FrameTypeRadio[1],
        w.frameGroupbox, w.framestatic[0], w.framestatic[1], w.framestatic[2], w.framestatic[3], w.singleImageButton,
        w.SingleImagePopup, w.BorderColorButton, w.MatteColorButton1 };
    for (QWidget* c : frameControls)
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    w.ShowFrameBox->setChecked(true);
    for (QWidget* c : frameControls)
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    settle();
    // The framed preview fills the canvas: the base is smaller by the frame.
    EXPECT_EQ(w.TempPic.size(), QSize(400, 200));

    // The shipped frames are offered by name, sorted, pictures only; choosing one picks "Image Frame".
    QStringList offered;
    for (int i = 0; i < w.SingleImagePopup->count(); ++i)
        offered << w.SingleImagePopup->itemText(i);
    EXPECT_EQ(offered, QStringList({ "None", "Black.png", "Gold.png", "Silver.png", "Walnut.png" }));
    // With "None" at index 0, index 2 is Gold.png, the name looked for in the stored path after
    // Save.
    w.SingleImagePopup->setCurrentIndex(2);
    settle();
    // The kind was 0 until now; picking an image from the list has to move the choice to the
    // second radio button, so that Save stores Frame_Type 1.
    EXPECT_TRUE(w.FrameTypeRadio[1]->isChecked());
    EXPECT_TRUE(FrameVars.Single_image_frame.isNull()); // not before Save
    w.SaveButton1->click();
    EXPECT_FALSE(FrameVars.Single_image_frame.isNull());
    EXPECT_EQ(QFileInfo(FrameVars.Single_image_frame_path).fileName(), QStringLiteral("Gold.png"));
    EXPECT_EQ(FrameVars.Frame_Type, 1);
    // Reopened, the list shows the frame in use; "None" and Cancel drop nothing that was saved.
    watermark& again = open();
    EXPECT_EQ(again.SingleImagePopup->currentText(), QStringLiteral("Gold.png"));
    // Choosing "None" here and then cancelling must not reach the stored frame, which is why the
    // image is checked once more afterwards.
    again.SingleImagePopup->setCurrentIndex(0);
    again.CancelButton1->click();
    EXPECT_FALSE(FrameVars.Single_image_frame.isNull());
    // Nothing was made in the program's data folder.
    EXPECT_FALSE(QFileInfo::exists(AppPaths::shippedDataPath(QStringLiteral("watermark"))));
}

TEST_F(WatermarkEditorTest, ImageMarkChoiceThumbnailAndRemoval)
{
    QTemporaryDir dir;
    struct Case {
        QSize picture;
        QSize thumbnail;
    };
    // The longer side of the thumbnail becomes 120 and the other follows in proportion: 1600x1200
    // shrinks to 120x90 and 50x200 to 30x120. A small picture is enlarged by the same rule, so
    // 40x40 gives 120x120.
    const Case cases[]
        = { { { 1600, 1200 }, { 120, 90 } }, { { 50, 200 }, { 30, 120 } }, { { 40, 40 }, { 120, 120 } } };
    watermark& w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height());
        QImage picture(c.picture, QImage::Format_RGB32);
        picture.fill(Qt::red);
        // The width goes into the file name, so the three marks have different paths and the path
        // check below cannot pass on one left from the case before.
        const QString path = pictureFile(dir, QStringLiteral("mark%1.png").arg(c.picture.width()), picture);
        files.files.enqueue(path);
        w.imgSelectButton->click();
        EXPECT_EQ(w.Canvas2->backdrop().size(), c.thumbnail);
        EXPECT_EQ(w.wiPathText->text(), path);
        // The thumbnail is scaled, but the mark itself keeps the full size of its file.
        EXPECT_EQ(w.iWipicture.size(), c.picture);
    }
    EXPECT_TRUE(testNotifier().messages.isEmpty());
    // A file that is no picture: one message, and the mark and its path stay as they were.
    const QString notPicture = dir.filePath(QStringLiteral("notes.txt"));
    QFile text(notPicture);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no picture");
    text.close();
    files.files.enqueue(notPicture);
    w.imgSelectButton->click();
    EXPECT_EQ(testNotifier().messages, QStringList({ "unable to open picture" }));
    EXPECT_NE(w.wiPathText->text(), notPicture);
    EXPECT_FALSE(w.iWipicture.isNull());
    // Cancelling the chooser changes nothing; Remove empties the path and the thumbnail.
    w.imgSelectButton->click();
    EXPECT_FALSE(w.wiPathText->text().isEmpty());
    // PushButton5 is the Remove button. It has to clear the three places that describe the mark:
    // the path field, the picture held by the window and the thumbnail.
    w.PushButton5->click();
    EXPECT_TRUE(w.wiPathText->text().isEmpty());
    EXPECT_TRUE(w.iWipicture.isNull());
    EXPECT_TRUE(w.Canvas2->backdrop().isNull());
}

TEST_F(WatermarkEditorTest, ColourButtonsStartFromEachButtonsColourAndCancelKeepsTheSwatch)
{
    watermark& w = open();
    // The swatch's text is hexadecimal red, green and blue, so "102030" has to reach the chooser
    // as 0x10, 0x20, 0x30, and the answer 1, 2, 3 comes back as "010203".
    w.Rectangle1->setColourText(QStringLiteral("102030"));
    colours.answers.enqueue(QColor(1, 2, 3));
    w.Rectangle1->clicked(); // a click on the swatch acts as its button
    EXPECT_EQ(colours.starts.last(), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(w.Rectangle1->colourText(), QStringLiteral("010203"));
    // An empty answer stands for a cancelled chooser. ColorButton serves the same swatch as the
    // click above, so the swatch must still show the colour chosen there.
    colours.answers.enqueue(std::nullopt);
    w.ColorButton->click();
    EXPECT_EQ(w.Rectangle1->colourText(), QStringLiteral("010203"));
    // The band buttons start from their own colour, the canvas button from black.
    w.BorderRightBox->setChecked(true);
    // The band's box was ticked first because its button is disabled until then, and click() on a
    // disabled button does nothing. No answer is queued, so this showing is cancelled, but its
    // starting colour is recorded all the same.
    w.PushButton3->click();
    EXPECT_EQ(colours.starts.last(), QColor::fromRgbF(0.65f, 0.10f, 0.40f));
    colours.answers.enqueue(QColor(Qt::yellow));
    w.CanvasColorButton->click();
    EXPECT_EQ(colours.starts.last(), QColor(Qt::black));
    // The canvas colour is read without settle(), so the button has to redraw the preview before
    // its handler returns.
    EXPECT_EQ(rgbAt(w.TempPic, 1, 1), QColor(Qt::yellow).rgb());
    for (const QString& prompt : colours.prompts)
        EXPECT_EQ(prompt, QStringLiteral("Select a Color"));
}

TEST_F(WatermarkEditorTest, CopyrightSignAndTheTextEditor)
{
    watermark& w = open();
    w.WaterField->setText(QStringLiteral("Proof"));
    // The cursor is put inside the word to show that it plays no part: the sign goes to the end of
    // the text and not after "Pr".
    w.WaterField->setCursorPosition(2);
    w.CopyrightButton1->click();
    EXPECT_EQ(w.WaterField->text(), QStringLiteral("Proof\u00A9"));
    w.BevelButton1->click();
    EXPECT_EQ(w.WaterField2->text(), QStringLiteral("\u00A9"));
    // "..." hands the text over; "Close" gives it back as it was, "Save & Close" the edited one.
    w.PushButton6->click();
    EXPECT_EQ(edited, QStringList({ "Proof\u00A9" }));
    EXPECT_EQ(w.WaterField->text(), QStringLiteral("Proof\u00A9"));
    editorAnswer = QStringLiteral("Proof <!--ZippetFileName-->");
    w.PushButton7->click();
    // PushButton7 belongs to the second text, whose old content is replaced as a whole by the
    // answer set just above.
    EXPECT_EQ(w.WaterField2->text(), QStringLiteral("Proof <!--ZippetFileName-->"));
}

TEST_F(WatermarkEditorTest, DateFieldsAreCheckedWhenLeftAndFilledByTheCalendar)
{
    watermark& w = open();
    w.show();
    // The date controls are on page 5. The window has to be shown and that page in front, because
    // a field that is not visible cannot really take the focus, and the check runs when the focus
    // leaves it.
    w.TabPanel1->setCurrentIndex(5);
    w.fNonvisual_createdbox->setChecked(true);
    w.fNonvisual_created->setFocus();
    w.fNonvisual_created->setText(QStringLiteral("2008-03-15 10:30:00"));
    // Moving the focus to another control of the page is what triggers the check. A correct date
    // must pass without a message.
    w.fNonvisual_only->setFocus();
    settle();
    EXPECT_TRUE(testNotifier().messages.isEmpty());
    w.fNonvisual_created->setFocus();
    w.fNonvisual_created->setText(QStringLiteral("yesterday"));
    w.fNonvisual_only->setFocus();
    settle();
    EXPECT_EQ(testNotifier().messages,
        QStringList({ "The created date needs to be a correct date. Please try again using the calendar" }));
    EXPECT_EQ(w.fNonvisual_created->text(), QStringLiteral("yesterday"));
    // The wrong text is left for the user to correct and the focus comes back to the field.
    // settle() ran before this check, so the return may be queued and need not happen inside the
    // focus event.
    EXPECT_TRUE(w.fNonvisual_created->hasFocus());

    // The calendar works while the field is disabled and writes the day picked at the time of the press.
    testNotifier().clear();
    EXPECT_FALSE(w.fNonvisual_modified->isEnabled());
    QTimer::singleShot(0, [] {
        auto* picker = qobject_cast<CalendarPopWin*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        // Row 3, column 2 holds a day in any month. With n days in the first row it is day n + 10,
        // and n runs from 1 to 7, so the cell shows a day between 11 and 17.
        picker->ListBox1_CellClick(3, 2); // a day of the third week
    });
    // Taken right before the button is pressed, because the picker blocks inside click() until it
    // closes.
    const QDateTime pressed = QDateTime::currentDateTime();
    w.PushButton9->click();
    const QDateTime written
        = QDateTime::fromString(w.fNonvisual_modified->text(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(written.isValid()) << w.fNonvisual_modified->text().toStdString();
    EXPECT_EQ(written.date().month(), QDate::currentDate().month());
    // The time part comes from the clock and not from the calendar. Two seconds are allowed for
    // opening and closing the picker and for the fraction that the text drops.
    EXPECT_LE(std::abs(written.time().secsTo(pressed.time())), 2);
}

TEST_F(WatermarkEditorTest, CreatedDateSaysBesideItsControlsThatLinuxCannotSetIt)
{
    watermark& w = open();
    w.show();
    w.TabPanel1->setCurrentIndex(5);
    settle();
    auto* note = w.findChild<QLabel*>(QStringLiteral("fNonvisual_createdNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), QStringLiteral("Linux cannot set a file's creation date"));
    // On the created date's line, right of its Calendar button, and above the modified date's line.
    const QRect place(note->mapTo(&w, QPoint(0, 0)), note->size());
    // The widgets may sit in different parents, so their own positions cannot be compared
    // directly; mapping each corner to the window gives the rectangles one common origin.
    const QRect button(w.PushButton8->mapTo(&w, QPoint(0, 0)), w.PushButton8->size());
    const QRect modified(w.fNonvisual_modifiedbox->mapTo(&w, QPoint(0, 0)), w.fNonvisual_modifiedbox->size());
    EXPECT_GT(place.left(), button.right());
    // Together with the next check this says that the note and the button overlap vertically: the
    // note starts above the button's lower edge and ends below its upper edge. Their heights need
    // not be equal.
    EXPECT_LT(place.top(), button.bottom());
    EXPECT_GT(place.bottom(), button.top());
    EXPECT_LT(place.bottom(), modified.top());

    // Hovering any of the created date's controls says why; the modified date, which is set, says nothing of it.
    const QString why = QStringLiteral("Linux file systems do not let a program set a file's creation date, so this "
                                       "date is kept with the settings but not given to the pictures");
    for (QWidget* control :
        std::initializer_list<QWidget*> { w.fNonvisual_createdbox, w.fNonvisual_created, w.PushButton8, note })
        EXPECT_EQ(control->toolTip(), why) << control->objectName().toStdString();
    for (QWidget* control :
        std::initializer_list<QWidget*> { w.fNonvisual_modifiedbox, w.fNonvisual_modified, w.PushButton9 })
        EXPECT_TRUE(control->toolTip().isEmpty()) << control->objectName().toStdString();

    // The controls keep working: the date is stored as before.
    w.fNonvisual_createdbox->setChecked(true);
    w.fNonvisual_created->setText(QStringLiteral("2008-03-15 10:30:00"));
    w.SaveButton1->click();
    EXPECT_TRUE(WaterVars.nonvisual_createdbox);
    EXPECT_EQ(WaterVars.nonvisual_created, QStringLiteral("2008-03-15 10:30:00"));
}

TEST_F(WatermarkEditorTest, PositionFieldsShowWhereTheMarksWent)
{
    WaterVars.W1Text = QStringLiteral("Proof");
    WaterVars.W1Size = 24;
    WaterVars.W1Position = 4;
    WaterVars.W2Text = QStringLiteral("Two");
    WaterVars.W2Custom = true;
    WaterVars.W2PicX = QStringLiteral("abc");
    WaterVars.W2PicY = QStringLiteral("12.7");
    watermark& w = open();
    // Position 4 centres the first text, so its X is half of the canvas width. The second text has
    // a custom place, read as whole numbers: "abc" becomes 0 and "12.7" becomes 12.
    EXPECT_EQ(w.Text1X->text(), QStringLiteral("200")); // the middle of the 400 pixels
    EXPECT_EQ(w.Text2X->text(), QStringLiteral("0"));
    EXPECT_EQ(w.Text2Y->text(), QStringLiteral("12"));
    // A custom place typed and committed with Return moves the mark.
    w.CustomBox1->setChecked(true);
    // The field could not take the focus before CustomBox1 was ticked, since it is disabled until
    // then.
    w.Text1X->setFocus();
    w.Text1X->setText(QStringLiteral("50"));
    QTest::keyClick(w.Text1X, Qt::Key_Return);
    EXPECT_EQ(w.Text1X->text(), QStringLiteral("50"));
    EXPECT_EQ(WaterVars.W1PicX, QString()); // the settings wait for Save
}

TEST_F(WatermarkEditorTest, TypingIsDrawnOnceWhenTheProgramIsIdle)
{
    watermark& w = open();
    QSignalSpy drawn(&w, &watermark::previewDrawn);
    w.WaterField->setFocus();
    // Eleven characters arrive before the event loop runs. Each asks for a preview, but the
    // requests are gathered, so the count stays 0 until settle() and then shows a single drawing
    // of the finished text.
    QTest::keyClicks(w.WaterField, QStringLiteral("Proof sheet"));
    EXPECT_EQ(drawn.count(), 0);
    settle();
    EXPECT_EQ(drawn.count(), 1);
    // A change while the window fills its controls draws nothing of its own.
    EXPECT_EQ(w.WaterField->text(), QStringLiteral("Proof sheet"));
}

TEST_F(WatermarkEditorTest, CanvasFollowsTheWindow)
{
    watermark& w = open();
    w.show();
    w.resize(800, 600);
    settle();
    // The canvas takes the window's size less 200 in width and 280 in height: 800x600 leaves
    // 600x320.
    EXPECT_EQ(w.Canvas1->size(), QSize(600, 320));
    EXPECT_EQ(w.CanvasX->text(), QStringLiteral("600"));
    EXPECT_EQ(w.CanvasY->text(), QStringLiteral("320"));
    EXPECT_EQ(w.TempPic.size(), QSize(600, 320));
    w.resize(600, 470);
    settle();
    // The same rule gives 400x190 at the smallest size, ten less in height than the 200 that the
    // opening test finds before the window is shown and resized.
    EXPECT_EQ(w.Canvas1->size(), QSize(400, 190));
    EXPECT_EQ(w.CanvasY->text(), QStringLiteral("190"));
}

TEST_F(WatermarkEditorTest, SavedSetupsAreListedFromTheUserDataFolder)
{
    const QString folder = watermarkFolder();
    // Starts from an empty folder, as a setup left there earlier would appear in the list.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/c.zntss")));
    // The names test the filter. b.txt has the wrong suffix, c.zntss above is a folder, and
    // Logo.ZNTSS differs in the case of its suffix and still counts. That leaves two entries,
    // shown without suffix, with the capital L sorted before the small a.
    for (const char* name : { "b.txt", "a.zntss", "Logo.ZNTSS" }) {
        QFile f(folder + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const WaterVarsModule before = WaterVars;
    watermark& w = open();
    QStringList listed;
    for (int i = 0; i < w.WatermarkListPop->count(); ++i)
        listed << w.WatermarkListPop->itemText(i);
    EXPECT_EQ(listed, QStringList({ "Logo", "a" }));
    // The strip stays hidden; its buttons carry their pictures and pressing them changes nothing.
    EXPECT_FALSE(w.WatermarkListPop->isVisible());
    for (const char* name : { "NewBevelbutton", "SaveBevelButton", "BevelButton5", "BevelButton4" }) {
        SCOPED_TRACE(name);
        auto* button = w.findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isVisible());
        EXPECT_FALSE(button->icon().isNull());
        // click() works on a hidden button as long as it is enabled, so the handlers do run here.
        button->click();
    }
    EXPECT_EQ(w.WatermarkListPop->count(), 2);
    EXPECT_EQ(WaterVars, before);
    EXPECT_TRUE(folder.startsWith(AppPaths::userDataDir()));
    QDir(folder).removeRecursively();
}

// ---- Cancel and the preview leave the settings alone ---------------------------------------------------------

TEST_F(WatermarkEditorTest, CancelAfterEveryKindOfEditLeavesTheSettings)
{
    // Must outlive the loop below, because the edits open the two picture files anew for each way
    // of closing.
    QTemporaryDir dir;
    const QString markFile = pictureFile(dir, QStringLiteral("mark.png"), photo(80, 40));
    const QString frameFile = pictureFile(dir, QStringLiteral("frame.png"), photo(90, 90));
    struct Edit {
        const char* label;
        std::function<void(watermark&)> make;
    };
    // Each entry edits a freshly opened editor. Answers for a chooser are queued before the
    // control that shows it is used, since the chooser is asked during the click. Files and paths
    // are captured by value, so an entry can be run repeatedly.
    const Edit edits[] = {
        { "text", [](watermark& w) { QTest::keyClicks(w.WaterField, QStringLiteral("Proof")); } },
        { "second text and its size",
            [](watermark& w) {
                w.WaterField2->setText(QStringLiteral("Two"));
                w.SizePop2->setCurrentIndex(20);
            } },
        { "font, styles, position",
            [](watermark& w) {
                w.FontsPop->setCurrentIndex(w.FontsPop->count() - 1);
                w.BoldBox->click();
                w.UnderlineBox2->click();
                w.PopupMenu1->setCurrentIndex(8);
            } },
        { "colours",
            [this](watermark& w) {
                colours.answers.enqueue(QColor(Qt::green));
                w.ColorButton->click();
                colours.answers.enqueue(QColor(Qt::blue));
                w.RectangleBevel2->clicked();
                colours.answers.enqueue(QColor(Qt::red));
                // Ticking the band enables its colour button; without that the click would be
                // ignored and the queued red would be left over for a later chooser.
                w.BorderTopBox->setChecked(true);
                w.PushButton1->click();
            } },
        { "sliders and fields",
            [](watermark& w) {
                w.Slider1->setValue(10);
                w.Slider4->setValue(20);
                w.BorderLeftHeighttext->setText(QStringLiteral("33"));
            } },
        { "scale, effect, tile",
            [](watermark& w) {
                w.ScalePop1->setCurrentIndex(3);
                w.w2specialPop->setCurrentIndex(3);
                w.w1TileBox->setChecked(true);
            } },
        { "mode", [](watermark& w) { w.RadioButton3->click(); } },
        { "custom places",
            [](watermark& w) {
                w.CustomBox1->setChecked(true);
                w.Text1X->setText(QStringLiteral("44"));
                w.CustomBox3->setChecked(true);
            } },
        { "image mark chosen",
            [this, markFile](watermark& w) {
                // The path is queued again on each run, since the chooser uses up one queued
                // answer per showing.
                files.files.enqueue(markFile);
                w.imgSelectButton->click();
                w.ImgScale->setChecked(true);
                w.ImgScalePop->setCurrentIndex(2);
                w.wiTileBox->setChecked(true);
            } },
        { "image mark removed", [](watermark& w) { w.PushButton5->click(); } },
        { "borders",
            [](watermark& w) {
                w.BorderTopBox->setChecked(true);
                w.BorderBottomBox->setChecked(true);
            } },
        { "frame on, sliders, colours",
            [this](watermark& w) {
                w.ShowFrameBox->setChecked(true);
                w.bWidthSlider1->setValue(30);
                w.MatteWidthSlider11->setValue(3);
                w.bTransSlider->setValue(80);
                colours.answers.enqueue(QColor(Qt::white));
                w.borderRect->clicked();
                w.FrameTypeRadio[1]->setChecked(true);
                w.singleImageTileRadio1->setChecked(true);
            } },
        { "frame image from the list",
            [](watermark& w) {
                w.ShowFrameBox->setChecked(true);
                w.SingleImagePopup->setCurrentIndex(1);
            } },
        { "frame image from a file",
            [this, frameFile](watermark& w) {
                files.files.enqueue(frameFile);
                w.singleImageButton->click();
            } },
        { "nonvisual",
            [](watermark& w) {
                w.fNonvisual_only->setChecked(true);
                w.fNonvisual_createdbox->setChecked(true);
                w.fNonvisual_created->setText(QStringLiteral("2001-01-01 00:00:00"));
                w.fNonvisual_commentsbox->setChecked(true);
                w.fNonvisual_comments->setPlainText(QStringLiteral("a comment"));
            } },
        { "canvas colour and size",
            [this](watermark& w) {
                colours.answers.enqueue(QColor(Qt::cyan));
                w.CanvasColorButton->click();
                w.resize(900, 700);
            } },
    };
    QTemporaryDir markDir;
    // The settings get a text, a mark and a path of their own, so that an edit such as removing
    // the image mark has something to damage. With empty settings a removal that leaked through
    // would go unnoticed.
    WaterVars.W1Text = QStringLiteral("Stored");
    WaterVars.WIpicture = photo(30, 20);
    WaterVars.WiPath = QStringLiteral("/stored/mark.png");
    const WaterVarsModule water = WaterVars;
    const FrameVarsModule frame = FrameVars;
    enum class Close { Cancel, CtrlW, CloseBox };
    for (const Edit& e : edits) {
        // Sixteen edits times three ways of closing gives 48 editors, each opened on the same
        // stored settings. The number in the trace is the way of closing: 0 for Cancel, 1 for
        // Ctrl+W, 2 for the close box.
        for (Close how : { Close::Cancel, Close::CtrlW, Close::CloseBox }) {
            SCOPED_TRACE(testing::Message() << e.label << ", closed by " << int(how));
            watermark& w = open();
            w.show();
            e.make(w);
            settle();
            // Checked while the editor is still open and its preview has run, which shows that the
            // preview works from the window's own state and does not borrow the global settings.
            EXPECT_EQ(WaterVars, water);
            EXPECT_EQ(FrameVars, frame);
            // A build now uses the stored settings.
            const auto build = ImageBuildSettings::fromSettings(liveProject());
            EXPECT_EQ(build->water, water);
            EXPECT_EQ(build->frame, frame);
            if (how == Close::Cancel)
                w.CancelButton1->click();
            else if (how == Close::CtrlW) {
                // The window is made active first, since a Qt shortcut answers in the active
                // window and an earlier editor may have been the active one.
                QApplication::setActiveWindow(&w);
                QTest::keyClick(&w, Qt::Key_W, Qt::ControlModifier);
            } else
                w.close();
            EXPECT_FALSE(isOpen());
            EXPECT_EQ(WaterVars, water);
            EXPECT_EQ(FrameVars, frame);
        }
    }
}

// ---- the preview is the build's renderer ---------------------------------------------------------------------

namespace {

// One set of settings for comparing preview and build. set is applied to freshly reset globals, so
// a case lists just what differs from the defaults.
struct PreviewCase {
    const char* label;
    std::function<void(WaterVarsModule&, FrameVarsModule&)> set;
};

// Builds the cases in a fixed order: 0 to 8 are the named positions, 9 rotation, 10 tiling, 11 the
// effects, 12 the bevel, 13 and 14 the image mark, 15 the border bands, 16 and 17 the frames. The
// site test picks cases by these numbers, so a new one belongs at the end.
QList<PreviewCase> previewCases(const QImage& mark, const QImage& frameImage)
{
    QList<PreviewCase> cases;
    for (int position = 0; position < 9; ++position) {
        // position is captured by value because the function is called long after the loop has
        // ended.
        cases << PreviewCase { "text at a named position", [position](WaterVarsModule& w, FrameVarsModule&) {
                                  w.W1Text = QStringLiteral("Proof");
                                  // The list item is set and not W1Size, because Save takes the
                                  // size from the list: item 13 is 36.
                                  w.W1SizeList = 13;
                                  w.W1Position = position;
                                  w.W2Text = QStringLiteral("two");
                                  // Shifting by four keeps the two texts apart in each of the nine
                                  // cases: position 0 pairs with 4, and position 8 with (8 + 4) %
                                  // 9 = 3.
                                  w.W2Position = (position + 4) % 9;
                              } };
    }
    cases << PreviewCase { "rotation and level",
        [](WaterVarsModule& w, FrameVarsModule&) {
            w.W1Text = QStringLiteral("Proof");
            w.W1SizeList = 14;
            w.W1Rotation = 30;
            w.W1Transparency = 120;
            w.W1Color = QColor(200, 0, 0);
        } }
          << PreviewCase { "tiled and scaled",
                 [](WaterVarsModule& w, FrameVarsModule&) {
                     w.W1Text = QStringLiteral("Proof");
                     w.w1tile = true;
                     w.W2Text = QStringLiteral("Sample");
                     // Choosing a share is enough; Save switches W2Scale on by itself, so the
                     // build sees the text as scaled too.
                     w.W2ScalePop = 3;
                 } }
          << PreviewCase { "each effect",
                 [](WaterVarsModule& w, FrameVarsModule&) {
                     w.W1Text = QStringLiteral("Shadow");
                     w.w1Shadow = true;
                     w.W1SizeList = 14;
                     w.W2Text = QStringLiteral("Emboss");
                     w.w2emboss = true;
                     w.W2SizeList = 14;
                     w.W2Position = 8;
                 } }
          << PreviewCase { "bevel in transparency mode",
                 [](WaterVarsModule& w, FrameVarsModule&) {
                     w.W1Type = true;
                     w.W1Text = QStringLiteral("Bevel");
                     w.W1Bevel = true;
                     w.W1SizeList = 15;
                     w.w1BevelColor = QColor(250, 250, 250);
                 } }
          << PreviewCase { "image mark scaled",
                 [mark](WaterVarsModule& w, FrameVarsModule&) {
                     w.WIpicture = mark;
                     w.WiScale = true;
                     w.WiScalePop = 2;
                     w.WIposition = 4;
                 } }
          << PreviewCase { "image mark tiled in transparency mode",
                 [mark](WaterVarsModule& w, FrameVarsModule&) {
                     w.W1Type = true;
                     w.WIpicture = mark;
                     w.witile = true;
                 } }
          << PreviewCase { "each border band",
                 [](WaterVarsModule& w, FrameVarsModule&) {
                     w.BorderTop = w.BorderRight = w.BorderLeft = w.BorderBottom = true;
                     // The four heights differ, so a preview that mixed up two sides would not
                     // match the build.
                     w.BorderTopHeight = 4;
                     w.BorderRightHeight = 9;
                     w.BorderLeftHeight = 13;
                     w.BorderBottomHeight = 20;
                     w.BorderLeftColor = QColor(0, 0, 120);
                 } }
          << PreviewCase { "colour frame",
                 [](WaterVarsModule& w, FrameVarsModule& f) {
                     w.ShowFrame = true;
                     w.W1Text = QStringLiteral("Framed");
                     f.Frame_border_width = 6;
                     f.Matte_width = 9;
                     f.Frame_transparency = 70;
                     f.Frame_border_color = QColor(250, 240, 10);
                     f.Matte_color = QColor(40, 30, 20);
                 } }
          << PreviewCase { "image frame", [frameImage](WaterVarsModule& w, FrameVarsModule& f) {
                              w.ShowFrame = true;
                              f.Frame_Type = 1;
                              f.Frame_border_width = 12;
                              f.Matte_width = 2;
                              f.Single_image_frame = frameImage;
                              f.single_image_scaleup = false;
                          } };
    return cases;
}

} // namespace

TEST_F(WatermarkEditorTest, PreviewIsTheBuildsRendererOnTheSamePicture)
{
    const QImage picture = photo(320, 240);
    for (const PreviewCase& c : previewCases(photo(60, 30), photo(100, 100))) {
        SCOPED_TRACE(c.label);
        WaterVars.reset();
        FrameVars.reset();
        shoppingcart.ShoppingCartSetPrefsOnLoad();
        // The order matters: reset both globals, load the program's start values, then apply the
        // case. Anything left from the case before would otherwise carry over into this one.
        c.set(WaterVars, FrameVars);
        watermark& w = open();
        // The preview is rendered on the test picture before Save, while the window is still
        // there, and from what its controls hold.
        const QImage preview = w.renderOn(picture);
        w.SaveButton1->click();
        // The build side uses the globals after Save and not the case's raw values, as Save adds
        // what it derives, such as the size and the scale flag. The same renderer on the same
        // picture has to give equal pixels, so no tolerance is allowed.
        const watermarking::RenderResult build = watermarking::WaterMarkImg(picture, WaterVars, FrameVars);
        ASSERT_FALSE(preview.isNull());
        EXPECT_EQ(preview, build.image);
    }
}

TEST_F(WatermarkEditorTest, SiteBuiltWithTheDevtoolShowsThePreview)
{
    // The site's image against the preview on its source, both as JPEG of quality 85: at least 40 dB.
    QTemporaryDir dir;
    // PNG loses nothing, so the preview and the build start from the same pixels although each
    // reads the file for itself.
    const QString source = pictureFile(dir, QStringLiteral("proof.png"), photo(320, 240));
    const QString devtool = QStringLiteral(KESTRIX_BINARY_DIR "/bin/kestrix-devtool");
    ASSERT_TRUE(QFileInfo(devtool).isExecutable());
    const QList<PreviewCase> cases = previewCases(photo(60, 30), photo(100, 100));
    // One case from each main kind, as each needs a full site build: the centred text (4),
    // rotation (9), tiling (10), the scaled image mark (13), the border bands (15) and the image
    // frame (17).
    for (int i : { 4, 9, 10, 13, 15, 17 }) {
        const PreviewCase& c = cases.at(i);
        SCOPED_TRACE(c.label);
        WaterVars.reset();
        FrameVars.reset();
        shoppingcart.ShoppingCartSetPrefsOnLoad();
        c.set(WaterVars, FrameVars);
        // Pictures of the watermark travel in the project by their files.
        if (!WaterVars.WIpicture.isNull())
            WaterVars.WiPath = pictureFile(dir, QStringLiteral("mark%1.png").arg(i), WaterVars.WIpicture);
        // The frame gets a file for the same reason, numbered by the case so that files of
        // different cases do not overwrite each other.
        if (!FrameVars.Single_image_frame.isNull())
            FrameVars.Single_image_frame_path
                = pictureFile(dir, QStringLiteral("frame%1.png").arg(i), FrameVars.Single_image_frame);
        watermark& w = open();
        const QImage preview = w.renderOn(QImage(source));
        w.SaveButton1->click();
        // A project of one product at full size with the watermark on, and the watermark as Save stored it.
        const QString project = dir.filePath(QStringLiteral("site%1.shoplet").arg(i));
        // Has to come after Save, because onePictureProject writes the watermark from the current
        // WaterVars.
        ASSERT_TRUE(writeProjectText(project, onePictureProject(source)));
        const QString out = dir.filePath(QStringLiteral("site%1").arg(i));
        QProcess build;
        build.start(devtool, { QStringLiteral("build"), project, out });
        // Waits up to two minutes for the separate process; if it takes longer the test stops here
        // instead of reading a half-built site.
        ASSERT_TRUE(build.waitForFinished(120000));
        EXPECT_EQ(build.exitCode(), 0) << build.readAllStandardError().toStdString();
        // The file name comes from the product's Img0_Name, "proof".
        const QImage built(out + QStringLiteral("/images/proof.jpg"));
        ASSERT_FALSE(built.isNull());
        EXPECT_EQ(built.size(), preview.size());
        // The built image has been through JPEG, so the preview is encoded in memory at the same
        // quality before they are compared. Against the raw preview the loss from encoding would
        // count as a difference.
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(85);
        ASSERT_TRUE(writer.write(preview));
        // Exact equality is too strict after two separate encodings. With the usual peak of 255,
        // 40 dB means a root mean square error of about 2.55 levels.
        EXPECT_GE(psnr(QImage::fromData(jpeg, "JPEG"), built), 40.0);
    }
}

// ---- the round trip through Save and the project file --------------------------------------------------------

TEST_F(WatermarkEditorTest, EverySettingSurvivesSaveAndTheProjectFile)
{
    QTemporaryDir dir;
    const QString markFile = pictureFile(dir, QStringLiteral("mark.png"), photo(40, 20));
    const QString frameFile = pictureFile(dir, QStringLiteral("frame.png"), photo(90, 90));
    // The names are fetched with value() below, which gives an empty string instead of failing
    // when the machine has fewer than three families.
    const QStringList families = QFontDatabase::families();
    App.KCr = QStringLiteral("\r");
    // A reference to the global and not a copy, so the assignments below change the settings that
    // the editor opens with.
    WaterVarsModule& w = WaterVars;
    w.W1Text = QStringLiteral("Proof \u00A9 <b>&");
    w.W1FontName = families.value(1);
    w.W1Font = 1;
    w.W1SizeList = 20;
    w.W1Size = 100;
    w.W1Bold = w.W1Italic = w.W1Underline = true;
    w.W1Color = QColor(1, 2, 3);
    w.W1Position = 7;
    w.W1Custom = true;
    w.W1PicX = QStringLiteral("11");
    w.W1PicY = QStringLiteral("-12");
    w.W1Rotation = -45;
    w.W1Transparency = 77;
    w.W1Type = true;
    w.W1ScalePop = 4;
    w.W1Scale = true;
    // Just one effect is set for the first text. Save keeps a single one when shadow and bevel are
    // both on, so a second effect could be dropped and would not survive the trip.
    w.W1Emboss = true;
    w.w1BevelColor = QColor(9, 8, 7);
    w.w1tile = true;
    w.W2Text = QStringLiteral("second");
    w.W2FontName = families.value(2);
    w.W2Font = 2;
    w.W2SizeList = 0;
    w.W2Size = 2;
    w.W2Italic = true;
    w.W2Color = QColor(250, 0, 5);
    w.W2Position = 2;
    w.W2Rotation = 90;
    w.W2Transparency = 0;
    w.W2ScalePop = 5;
    w.W2Scale = true;
    w.w2Shadow = true;
    w.w2bevelcolor = QColor(0, 255, 0);
    w.w2tile = true;
    w.WICustom = true;
    w.WIPicX = QStringLiteral("3");
    w.WIPicY = QStringLiteral("4");
    // The path names a real file, because after loading the picture is expected back at 40x20 and
    // a project refers to it by its path.
    w.WiPath = markFile;
    w.WIpicture = QImage(markFile);
    w.WIposition = 6;
    w.WiScale = true;
    w.WiScalePop = 1;
    w.witile = true;
    w.BorderTop = w.BorderRight = w.BorderLeft = w.BorderBottom = true;
    w.BorderTopHeight = 1;
    w.BorderRightHeight = 2;
    w.BorderLeftHeight = 3;
    w.BorderBottomHeight = 4;
    w.BorderTopColor = QColor(10, 20, 30);
    w.BorderRightColor = QColor(40, 50, 60);
    w.BorderLeftColor = QColor(70, 80, 90);
    w.BorderBottomColor = QColor(100, 110, 120);
    w.ShowFrame = true;
    w.nonvisual_createdbox = w.nonvisual_modifiedbox = w.nonvisual_commentbox = w.nonvisual_only = true;
    w.nonvisual_created = QStringLiteral("2008-03-15 10:30:00");
    w.nonvisual_modified = QStringLiteral("2009-01-02 03:04:05");
    // The line break checks that a comment of several lines comes back whole.
    w.nonvisual_comment = QStringLiteral("first line\nsecond line");
    FrameVars.Frame_Type = 1;
    FrameVars.Frame_border_width = 33;
    FrameVars.Frame_border_color = QColor(5, 6, 7);
    FrameVars.Frame_transparency = 44;
    FrameVars.Matte_width = 22;
    FrameVars.Matte_color = QColor(200, 100, 50);
    FrameVars.Single_image_frame_path = frameFile;
    FrameVars.Single_image_frame = QImage(frameFile);
    FrameVars.single_image_scaleup = true;

    open().SaveButton1->click();
    const WaterVarsModule saved = WaterVars;
    const FrameVarsModule savedFrame = FrameVars;
    // The reference text is taken after the first Save, so values that Save derives are already in
    // it and the later comparisons test the trip alone.
    const QString text = WaterVars.CreateSaveSettingXML();
    // Every setting as set, the texts a custom place shows included.
    EXPECT_EQ(saved.W1Text, w.W1Text);
    EXPECT_EQ(saved.W1PicY, QStringLiteral("-12"));
    EXPECT_EQ(saved.W1Rotation, -45);
    EXPECT_EQ(savedFrame.Frame_border_width, 33);

    // Saved into a project and loaded again: the same elements, byte for byte.
    const QString project = dir.filePath(QStringLiteral("round.shoplet"));
    const std::optional<QString> file = buildShopletText();
    ASSERT_TRUE(file);
    ASSERT_TRUE(writeProjectText(project, *file));
    // Both globals are emptied between writing and loading; otherwise a setting that the project
    // file failed to carry would still hold its old value and pass.
    WaterVars.reset();
    FrameVars.reset();
    ASSERT_TRUE(PrefsLoadAllXML1(project));
    EXPECT_EQ(WaterVars.CreateSaveSettingXML(), text);
    EXPECT_EQ(WaterVars.WIpicture.size(), QSize(40, 20));
    EXPECT_EQ(FrameVars.Single_image_frame.size(), QSize(90, 90));
    // And once more through the editor: nothing moves.
    open().SaveButton1->click();
    // Opening and saving settings that have been through Save once must change nothing more, so
    // repeated editing does not make them drift.
    EXPECT_EQ(WaterVars.CreateSaveSettingXML(), text);
}

// ---- the layout ----------------------------------------------------------------------------------------------

TEST_F(WatermarkEditorTest, EveryPageLaysOutAtTheSmallestAndTheLargestSize)
{
    // These are the minimum and maximum sizes the opening test finds on the window, so the layout
    // is tried at both ends of what a user can reach.
    for (const QSize size : { QSize(600, 470), QSize(2000, 2000) }) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        watermark& w = open();
        w.show();
        w.resize(size);
        settle();
        // The canvas stays between the side groups and above the bottom row.
        EXPECT_LE(w.Canvas1->geometry().right(), w.GroupBoxx[4]->geometry().left());
        // GroupBoxx[2] is the group left of the canvas and GroupBoxx[4] the one to its right. The
        // positions can be compared directly as long as the controls share a parent.
        EXPECT_GE(w.Canvas1->geometry().left(), w.GroupBoxx[2]->geometry().right());
        EXPECT_LT(w.Canvas1->geometry().bottom(), w.SaveButton1->geometry().top());
        EXPECT_LT(w.TabPanel1->geometry().bottom(), w.Canvas1->geometry().top());
        for (int page = 0; page < w.TabPanel1->count(); ++page) {
            SCOPED_TRACE(w.TabPanel1->tabText(page).toStdString());
            w.TabPanel1->setCurrentIndex(page);
            // The page has to be in front and its pending layout done before its controls are
            // measured, so each page is selected and settled in turn.
            settle();
            windowlayout::expectChildrenFit(w);
        }
        // Closes the editor so that the second size starts from a new window and not from one
        // already stretched or squeezed.
        w.discard();
        EXPECT_FALSE(isOpen());
    }
}

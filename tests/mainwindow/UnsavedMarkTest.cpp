// The unsaved-changes mark of the main window's title, after every kind of edit that the save questions cover, made
// as a user makes it: with keys and clicks in the main window and the settings windows. The mark is looked at after
// the user's input and after a project command, never on a clock.

#include "mainwindow/Main4TestSupport.h"

#include "mainwindow/AddText.h"
#include "mainwindow/SavePromptWin.h"
#include "model/FrameVars.h"
#include "platform/Notifier.h"
#include "project/ProjectCommands.h"
#include "settingsui/ShipWin.h"
#include "watermarkui/watermark.h"
#include "widgets/WindowSeams.h"

#include <QSlider>

#include <functional>

namespace {

// The window's mark once it has looked at the edits of the input so far: true when it shows unsaved changes.
bool markAfterInput(const Main4& w)
{
    const auto* check = w.findChild<QTimer*>(QStringLiteral("ChangesTimer"));
    EXPECT_NE(check, nullptr);
    EXPECT_TRUE(check && QTest::qWaitFor([check] { return !check->isActive(); }, 5000));
    return w.isWindowModified();
}

template <class T> T* control(QWidget& window, const char* name)
{
    T* c = window.findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

ShipWin& shippingWindow()
{
    openShippingWindow();
    EXPECT_NE(shipWinIfOpen(), nullptr);
    return *shipWinIfOpen();
}

watermark& watermarkEditor()
{
    openWatermarkEditor();
    EXPECT_NE(watermark::ifOpen(), nullptr);
    return *watermark::ifOpen();
}

// Answers the "Make New Shoplet" prompt with Yes as soon as it is up.
void answerNewPromptYes()
{
    QTimer::singleShot(0, [] {
        if (auto* prompt = qobject_cast<SavePromptWin*>(QApplication::activeModalWidget()))
            QTest::mouseClick(prompt->SaveButton, Qt::LeftButton);
    });
}

class UnsavedMarkTest : public Main4Test {
protected:
    void SetUp() override
    {
        Main4Test::SetUp();
        FrameVars.reset();
        prefs.outfield = path(QStringLiteral("out"));
    }
    void TearDown() override
    {
        if (addTextOpen())
            delete &addText();
        if (ShipWin* ship = shipWinIfOpen())
            ship->discard();
        if (watermark* editor = watermark::ifOpen())
            editor->discard();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FrameVars.reset();
        Main4Test::TearDown();
    }

    // Three products, the first one shown, and the project as if just saved.
    void savedProjectOfThree()
    {
        prefs.products.clear();
        addProducts({ textProduct("Apple", "a", "1", "1"), textProduct("Bread", "b", "2", "2"),
            textProduct("Cheese", "c", "3", "3") });
        clickCell(0, OrderListBox::Name);
        markProjectUnchanged();
    }
    void click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }
};

} // namespace

TEST_F(UnsavedMarkTest, EveryKindOfEditMarksTheTitle)
{
    struct Case {
        const char* edit;
        std::function<void()> make;
    };
    const Case cases[] = {
        { "a product added",
            [this] {
                click(w->AddTextButton);
                ASSERT_TRUE(addTextOpen());
                QTest::keyClicks(addText().NameField, QStringLiteral("Dates"));
                click(addText().ICButton);
                EXPECT_EQ(prefs.products.size(), 4);
            } },
        { "a product removed",
            [this] {
                click(w->DeleteBevelButton);
                EXPECT_EQ(prefs.products.size(), 2);
            } },
        { "a product's name typed, not yet stored", [this] { typeInto(w->NameField, "Pear"); } },
        { "a product's cost stored",
            [this] {
                typeInto(w->CostField, "9");
                clickCell(1, OrderListBox::Name);
                EXPECT_EQ(prefs.products.at(0).ownOptionCosts, QStringLiteral("9"));
            } },
        { "a product moved",
            [this] {
                click(w->DownBevelButton);
                EXPECT_EQ(prefs.products.at(1).name, QStringLiteral("Apple"));
            } },
        { "the start number", [this] { typeInto(w->startnUmberfield, "7"); } },
        { "a cart setting in the main window (text files only)", [this] { click(w->htmlBox); } },
        { "a setting in a settings window",
            [this] {
                ShipWin& ship = shippingWindow();
                QTest::mouseClick(control<QAbstractButton>(ship, "fGroundBox"), Qt::LeftButton, {}, QPoint(5, 10));
                click(control<QPushButton>(ship, "SaveButton1"));
                EXPECT_EQ(shipWinIfOpen(), nullptr);
            } },
        { "a cart setting in a settings window",
            [this] {
                ShipWin& ship = shippingWindow();
                typeInto(control<QLineEdit>(ship, "TextShipCostField"), "Postage");
                click(control<QPushButton>(ship, "SaveButton1"));
                EXPECT_EQ(shoppingcart.TextShipCost, QStringLiteral("Postage"));
            } },
        { "a watermark setting",
            [this] {
                watermark& editor = watermarkEditor();
                typeInto(editor.WaterField, "PROOF");
                click(editor.SaveButton1);
                EXPECT_EQ(WaterVars.W1Text, QStringLiteral("PROOF"));
            } },
        { "a frame setting",
            [this] {
                WaterVars.ShowFrame = true; // the frame's controls are at work
                markProjectUnchanged();
                watermark& editor = watermarkEditor();
                const int before = FrameVars.Matte_width;
                editor.MatteWidthSlider11->setFocus();
                QTest::keyClick(editor.MatteWidthSlider11, Qt::Key_PageUp);
                click(editor.SaveButton1);
                EXPECT_NE(FrameVars.Matte_width, before);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        savedProjectOfThree();
        ASSERT_FALSE(markAfterInput(*w)) << "a project just saved";
        c.make();
        EXPECT_TRUE(markAfterInput(*w));
    }
}

// An edit taken back leaves the project as it was saved, and the mark goes again.
TEST_F(UnsavedMarkTest, AnEditTakenBackUnmarksTheTitle)
{
    struct Case {
        const char* edit;
        std::function<void()> make;
        std::function<void()> takeBack;
    };
    const Case cases[] = {
        { "text files only, ticked and unticked", [this] { click(w->htmlBox); }, [this] { click(w->htmlBox); } },
        { "a name typed and typed back", [this] { typeInto(w->NameField, "Pear"); },
            [this] { typeInto(w->NameField, "Apple"); } },
        { "a product moved down and up", [this] { click(w->DownBevelButton); }, [this] { click(w->UpBevelButton); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        savedProjectOfThree();
        c.make();
        ASSERT_TRUE(markAfterInput(*w));
        c.takeBack();
        EXPECT_FALSE(markAfterInput(*w));
    }
}

// Save, Load and New leave the project unchanged, and the mark goes at once, whether or not the user's input
// started them.
TEST_F(UnsavedMarkTest, SaveLoadAndNewUnmarkTheTitle)
{
    const QString file = path(QStringLiteral("shop.txt"));
    struct Case {
        const char* command;
        std::function<void()> run;
    };
    const Case cases[] = {
        { "Save",
            [&] {
                choosers.files.enqueue(file);
                projectSave();
            } },
        { "Load",
            [&] {
                ASSERT_TRUE(QFileInfo::exists(file));
                testNotifier().setNextAnswer(Notifier::Answer::DontSave);
                choosers.files.enqueue(file);
                projectLoad();
            } },
        { "New",
            [] {
                testNotifier().setNextAnswer(Notifier::Answer::DontSave);
                answerNewPromptYes();
                projectNew();
                EXPECT_TRUE(prefs.products.isEmpty());
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        savedProjectOfThree();
        click(w->htmlBox);
        ASSERT_TRUE(markAfterInput(*w));
        c.run();
        EXPECT_FALSE(w->isWindowModified());
    }
}

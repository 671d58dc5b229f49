// The unsaved-changes mark of the main window's title, after every kind of edit that the save questions cover, made
// as a user makes it: with keys and clicks in the main window and the settings windows. The mark is looked at after
// the user's input and after a project command, never on a clock.

#include "mainwindow/Main4TestSupport.h"

#include "mainwindow/AddText.h"
#include "mainwindow/SavePromptWin.h"
#include "mainwindow/ToolbarEP.h"
#include "model/FrameVars.h"
#include "platform/Notifier.h"
#include "platform/RegularFile.h"
#include "project/ExampleSites.h"
#include "project/ProjectCommands.h"
#include "project/ShopletFile.h"
#include "settingsui/ShipWin.h"
#include "support/ProductLists.h"
#include "watermarkui/watermark.h"
#include "widgets/WindowSeams.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSlider>

#include <functional>

#include <sys/stat.h>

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

// Answers every "Make New Shoplet" prompt that comes up, Yes or Cancel, and counts them.
class NewPrompts {
public:
    explicit NewPrompts(bool yes)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, yes] {
            if (auto* prompt = qobject_cast<SavePromptWin*>(QApplication::activeModalWidget())) {
                ++shown;
                QTest::mouseClick(yes ? prompt->SaveButton : prompt->CancelButton1, Qt::LeftButton);
            }
        });
        m_timer.start();
    }
    int shown = 0;

private:
    QTimer m_timer;
};

const QString kSaveQuestion = QStringLiteral("Do you want to save the changes to your Shoplet?");

void writeFile(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
    f.write(bytes);
}

class UnsavedMarkTest : public Main4Test {
protected:
    void SetUp() override
    {
        Main4Test::SetUp();
        FrameVars.reset();
        prefs.outputFolder = path(QStringLiteral("out"));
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
                EXPECT_EQ(ownCosts(prefs.products.at(0)), QStringLiteral("9"));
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

// Restore Factory Defaults empties the project and left it tied to its file, unmarked: the next Save wrote the file
// with no products, without a question. The project is untitled now, as after New: Save asks for a name, and the file
// keeps the project saved in it.
TEST_F(UnsavedMarkTest, AfterRestoringTheFactoryDefaultsSaveAsksForAName)
{
    const QString file = path(QStringLiteral("shop.txt"));
    savedProjectOfThree();
    choosers.files.enqueue(file);
    projectSave();
    ASSERT_EQ(prefs.albumname, QStringLiteral("shop.txt"));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    saved.close();
    ASSERT_TRUE(bytes.contains("<Img2_Name>Cheese</Img2_Name>"));

    projectRestoreDefaults();
    EXPECT_EQ(w->OrderBox->rowCount(), 0);
    EXPECT_FALSE(w->isWindowModified()) << "nothing is lost: what there was is in its file";
    choosers.titles.clear();
    w->Toolbar1->ToolItemSave->trigger(); // the name chooser is cancelled
    EXPECT_EQ(choosers.titles.size(), 1) << "Save asks for a name";
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), bytes);
    saved.close();

    // Given a name, Save writes the emptied project there, and the file keeps the saved one.
    const QString other = path(QStringLiteral("restored.txt"));
    choosers.files.enqueue(other);
    w->Toolbar1->ToolItemSave->trigger();
    EXPECT_TRUE(QFileInfo::exists(other));
    EXPECT_EQ(prefs.albumname, QStringLiteral("restored.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), bytes);
}

// New asks one question: a changed project is offered for saving, and that answer decides; an unchanged one gets the
// "Make New Shoplet" prompt. A Cancel keeps the edits and the mark, and the next Quit asks again.
TEST_F(UnsavedMarkTest, NewAsksOneQuestionAndCancelKeepsTheEditsAndTheMark)
{
    const QString file = path(QStringLiteral("saved.txt"));
    struct Case {
        const char* name;
        bool edited; // a name typed into the project
        Notifier::Answer answer; // to the save question when edited; Yes or Cancel to the prompt when not
        bool madeNew;
    };
    const Case cases[] = {
        { "edited, Cancel", true, Notifier::Answer::Cancel, false },
        { "edited, Don't Save", true, Notifier::Answer::DontSave, true },
        { "edited, Save", true, Notifier::Answer::Save, true },
        { "unchanged, Cancel", false, Notifier::Answer::Cancel, false },
        { "unchanged, Yes", false, Notifier::Answer::Yes, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        savedProjectOfThree();
        if (c.edited)
            typeInto(w->NameField, "Pear");
        choosers.files.enqueue(file); // the Save's file, as the project is untitled
        testNotifier().clear();
        if (c.edited)
            testNotifier().setNextAnswer(c.answer);
        NewPrompts prompts(c.answer == Notifier::Answer::Yes);
        projectNew();
        EXPECT_EQ(testNotifier().questions, c.edited ? QStringList { kSaveQuestion } : QStringList());
        EXPECT_EQ(prompts.shown, c.edited ? 0 : 1);
        const QString first = c.edited ? QStringLiteral("Pear") : QStringLiteral("Apple");
        if (c.madeNew) {
            EXPECT_TRUE(prefs.products.isEmpty());
            EXPECT_EQ(w->OrderBox->rowCount(), 0);
            EXPECT_FALSE(markAfterInput(*w));
        } else {
            EXPECT_EQ(column(prefs.products, &Product::name), (QStringList { first, "Bread", "Cheese" }));
            EXPECT_EQ(w->NameField->toPlainText(), first);
            EXPECT_EQ(markAfterInput(*w), c.edited);
            // Quit asks as before the New.
            testNotifier().clear();
            testNotifier().setNextAnswer(Notifier::Answer::Cancel);
            EXPECT_EQ(saveChangesFirst(), !c.edited);
            EXPECT_EQ(testNotifier().questions, c.edited ? QStringList { kSaveQuestion } : QStringList());
        }
        if (c.answer == Notifier::Answer::Save) {
            QFile saved(file);
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
            EXPECT_TRUE(saved.readAll().contains("<Img0_Name>Pear</Img0_Name>"));
        }
        choosers.files.clear();
    }
}

// A picture found again in its new folder, after "was not found", is an edit of the project: the title shows it,
// Quit asks, and once saved the file holds the new place, so that the next load asks nothing.
TEST_F(UnsavedMarkTest, APictureFoundAgainInItsNewFolderIsAnEdit)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("before"))));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(path(QStringLiteral("before/photo.jpg")), "JPEG"));
    const QString file = path(QStringLiteral("moved.txt"));
    {
        Product photo = textProduct("Photo", "p", "5", "1");
        photo.imagePath = path(QStringLiteral("before/photo.jpg"));
        prefs.products = { photo, textProduct("Frame", "f", "7", "2") };
        ASSERT_TRUE(writeProjectText(file, buildShopletText().value_or(QString())));
    }
    ASSERT_TRUE(QDir().rename(path(QStringLiteral("before")), path(QStringLiteral("after"))));

    savedProjectOfThree();
    testNotifier().clear();
    choosers.files.enqueue(file);
    choosers.folders.enqueue(path(QStringLiteral("after")));
    projectLoad();
    EXPECT_EQ(testNotifier().messages,
        QStringList { "The image photo.jpg was not found, Please locate the folder where the image is stored" });
    ASSERT_EQ(column(prefs.products, &Product::name), (QStringList { "Photo", "Frame" }));
    EXPECT_EQ(prefs.products.at(0).imagePath, Prefs::GetFullPath(path(QStringLiteral("after/photo.jpg"))));
    EXPECT_TRUE(projectChanged());
    EXPECT_TRUE(markAfterInput(*w));
    // Quit asks; Cancel keeps the program open and the project as it is.
    testNotifier().clear();
    testNotifier().setNextAnswer(Notifier::Answer::Cancel);
    EXPECT_FALSE(saveChangesFirst());
    EXPECT_EQ(testNotifier().questions, QStringList { kSaveQuestion });
    // Saved, the file holds the new place: the next load finds the picture there and asks nothing.
    testNotifier().clear();
    testNotifier().setNextAnswer(Notifier::Answer::Save);
    EXPECT_TRUE(saveChangesFirst());
    EXPECT_FALSE(markAfterInput(*w));
    App.tempfolders.clear(); // the folder picked is remembered until the program quits; a later run has none
    testNotifier().clear();
    choosers.files.enqueue(file);
    projectLoad();
    EXPECT_EQ(testNotifier().messages, QStringList());
    EXPECT_EQ(prefs.products.at(0).imagePath, Prefs::GetFullPath(path(QStringLiteral("after/photo.jpg"))));
    EXPECT_FALSE(projectChanged());
    EXPECT_FALSE(markAfterInput(*w));
}

// Don't Save lets Load go on, yet when no project replaces the changed one (no file chosen, a file that is no project)
// the changes are still there and still marked, and Quit asks for them.
TEST_F(UnsavedMarkTest, ALoadThatReplacesNothingKeepsTheMark)
{
    const QString notes = path(QStringLiteral("notes.txt"));
    writeFile(notes, "just some notes\n");
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        { "Load, no file chosen", [] { projectLoad(); } },
        { "Load, a file that is no project",
            [&] {
                choosers.files.enqueue(notes);
                projectLoad();
            } },
        { "a document that is no project", [&] { projectOpenDocument(notes); } },
        { "an example that is gone", // as the example window runs it
            [&] {
                if (saveChangesFirst())
                    examplesites::load(QStringLiteral("gone.txt"), m_dir.path());
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        savedProjectOfThree();
        typeInto(w->NameField, "Pear");
        leaveField();
        testNotifier().clear();
        testNotifier().setNextAnswer(Notifier::Answer::DontSave);
        c.run();
        EXPECT_EQ(testNotifier().questions, QStringList { kSaveQuestion });
        EXPECT_EQ(column(prefs.products, &Product::name), (QStringList { "Pear", "Bread", "Cheese" }));
        EXPECT_TRUE(markAfterInput(*w));
        testNotifier().clear();
        testNotifier().setNextAnswer(Notifier::Answer::Cancel);
        EXPECT_FALSE(saveChangesFirst()) << "Quit asks again";
        EXPECT_EQ(testNotifier().questions, QStringList { kSaveQuestion });
    }
}

namespace {

// Keeps every message, and the mark of the main window as it stands while the message is shown: a box the user
// reads keeps the program answering, and the window looks at its edits when it is made active.
class MarkWhileSaying : public RecordingNotifier {
public:
    explicit MarkWhileSaying(Main4& window)
        : m_window(window)
    {
    }
    void message(const QString& text) override
    {
        RecordingNotifier::message(text);
        m_window.showProjectChanged();
        marks << m_window.isWindowModified();
    }
    QList<bool> marks;

private:
    Main4& m_window;
};

} // namespace

// A project just loaded is what its file holds: unmarked, also an example (opened with the program's own output
// folder and template settings) and a project whose first picture the preview cannot show, also while the message
// that says so is up. A picture that is a named pipe is never opened (nobody may ever write to it).
TEST_F(UnsavedMarkTest, AProjectJustLoadedIsUnmarked)
{
    const QString examples = path(QStringLiteral("examples"));
    ASSERT_TRUE(QDir().mkpath(examples));
    writeFile(QDir(examples).filePath(QStringLiteral("Shop.txt")),
        "<Roll0>0</Roll0> <Roll0_name>Shop</Roll0_name> <Img0_Name>Mug</Img0_Name> <Img0_SDesc></Img0_SDesc> "
        "<Img0_Desc>A mug</Img0_Desc> <Img0_Options>1</Img0_Options> <Img0_Path></Img0_Path> "
        "<Img0_Rotation>0</Img0_Rotation> \r\r<outfield>/elsewhere</outfield><Window_Title>Example shop</Window_Title>"
        "<CustomPathField>/t/template.html</CustomPathField><CustomBox>true</CustomBox><BasicBox>false</BasicBox>"
        "<BGIMagePath>/t/bg.jpg</BGIMagePath>");
    // A project whose first product's picture is a file that is no picture.
    const QString notAPicture = path(QStringLiteral("print.jpg"));
    writeFile(notAPicture, "no picture at all");
    const QString withRefusedPicture = path(QStringLiteral("refused.txt"));
    {
        prefs.products.clear();
        Product print = textProduct("Print", "p", "5", "1");
        print.imagePath = notAPicture;
        prefs.products = { print, textProduct("Frame", "f", "7", "2") };
        prefs.outputFolder = path(QStringLiteral("out"));
        ASSERT_TRUE(writeProjectText(withRefusedPicture, buildShopletText().value_or(QString())));
    }
    const QString pipe = path(QStringLiteral("pipe.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString withPipe = path(QStringLiteral("pipe.txt"));
    {
        Product print = textProduct("Print", "p", "5", "1");
        print.imagePath = pipe;
        prefs.products = { print };
        ASSERT_TRUE(writeProjectText(withPipe, buildShopletText().value_or(QString())));
    }
    struct Case {
        const char* name;
        std::function<void()> load;
    };
    const Case cases[] = {
        { "a project whose picture is a named pipe",
            [&] {
                MarkWhileSaying saying(*w);
                setNotifier(&saying);
                projectOpenDocument(withPipe);
                setNotifier(&testNotifier());
                EXPECT_EQ(column(prefs.products, &Product::name), QStringList { "Print" });
                EXPECT_EQ(saying.messages,
                    QStringList { "Not an image file\n\n" + refusedFileMessage(pipe, irregularFileReason(pipe)) });
                EXPECT_EQ(saying.marks, QList<bool> { false });
            } },
        { "an example", [&] { ASSERT_TRUE(examplesites::load(QStringLiteral("Shop.txt"), examples)); } },
        { "a project whose picture is refused",
            [&] {
                choosers.files.enqueue(withRefusedPicture);
                projectLoad();
                EXPECT_EQ(column(prefs.products, &Product::name), (QStringList { "Print", "Frame" }));
                EXPECT_EQ(testNotifier().messages, QStringList { "Not an image file" });
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        savedProjectOfThree();
        testNotifier().clear();
        c.load();
        EXPECT_FALSE(projectChanged());
        EXPECT_FALSE(markAfterInput(*w));
    }
}

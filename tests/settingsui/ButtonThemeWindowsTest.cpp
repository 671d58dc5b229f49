// The button theme window and the custom theme window, driven as a user would on the offscreen platform.

#include "SettingsUiSupport.h"

#include "cartbuttons/ButtonsForCart.h"
#include "project/ProjectCommands.h"
#include "settingsui/ButtonThemeWindows.h"
#include "support/ScriptedChoosers.h"
#include "widgets/ControlTable.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

using Image = ButtonsForCartModule::Image;

// Fixture for both windows. The base SetUp runs first, then the stored buttons are reset and the
// scripted choosers installed, so a test starts without custom images and its file choosers get
// their answers from a queue. The reset is repeated at the end so that nothing set here reaches
// the next test.
class ButtonThemeWindowsTest : public SettingsUiTest {
protected:
    void SetUp() override
    {
        SettingsUiTest::SetUp();
        ButtonsForCart.reset();
        setFileChoosers(&choosers);
    }
    void TearDown() override
    {
        // The choosers object is a member of this fixture, so the global pointer to it is taken
        // away before the object goes.
        setFileChoosers(nullptr);
        SettingsUiTest::TearDown();
        ButtonsForCart.reset();
    }

    // A picture file in the test folder.
    QString picture(const QString& name)
    {
        QImage image(30, 12, QImage::Format_RGB32);
        image.fill(Qt::green);
        const QString path = m_dir.filePath(name);
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a method
        // returning a path cannot do.
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // Every custom image a picture, the Home image too.
    void allCustomImages()
    {
        int n = 0;
        for (QString& s : ButtonsForCart.customImages)
            s = picture(QStringLiteral("b%1.png").arg(n++));
    }
    // Answers the next modal custom theme window with Cancel, noting the theme it showed.
    void closeNextCustomWindow()
    {
        // The timer fires inside the event loop that the modal window runs, so this has to be
        // called before the pick that opens the window; otherwise the pick would wait with nobody
        // to close it. If no custom window is active by then, nothing is noted.
        QTimer::singleShot(0, [this] {
            if (auto* w = qobject_cast<CustomThemeWin*>(QApplication::activeModalWidget())) {
                modalThemes << w->theme();
                w->discard();
            }
        });
    }
    // A closed window is gone once its deferred deletion has run.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static int previews(const ButtonsWin& w)
    {
        int n = 0;
        for (const ctl::CanvasControl* c : w.canvas1)
            n += c->backdrop().isNull() ? 0 : 1;
        return n;
    }

    QTemporaryDir m_dir;
    ScriptedChoosers choosers;
    // Filled by closeNextCustomWindow(); a test that loops over cases has to clear it between
    // them.
    QList<int> modalThemes;
};

TEST_F(ButtonThemeWindowsTest, OpensWithTheStoredThemeAndItsPreviews)
{
    allCustomImages();
    struct Case {
        int theme;
        int previews;
        bool configure;
    };
    // Theme 7 shows no preview even with the custom images set, while 6 shows them; both offer the
    // button that opens the custom window. Theme 3 has previews without that button, and 0 has
    // neither.
    for (const Case c : { Case { 0, 0, false }, Case { 3, 12, false }, Case { 6, 12, true }, Case { 7, 0, true } }) {
        SCOPED_TRACE(c.theme);
        ButtonsForCart.CurrentTheme = c.theme;
        ButtonsWin& w = buttonsWin();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Set Theme Buttons"));
        EXPECT_EQ(w.ThemePop->currentIndex(), c.theme);
        // isVisibleTo() tells whether the control would show if the window did, so the check does
        // not depend on the window being on screen.
        EXPECT_EQ(w.PushButton1->isVisibleTo(&w), c.configure);
        EXPECT_EQ(previews(w), c.previews);
        EXPECT_FALSE(w.StaticText1[11]->isVisibleTo(&w));
        EXPECT_FALSE(w.canvas1[11]->isVisibleTo(&w));
        EXPECT_EQ(w.StaticText1[0]->text(), QStringLiteral("View Cart Button"));
        w.discard();
        // The deferred deletion has to run before the next turn, so that buttonsWin() gives a new
        // window that reads the new CurrentTheme.
        settle();
    }
    EXPECT_TRUE(modalThemes.isEmpty());
    EXPECT_TRUE(testNotifier().messages.isEmpty());
}

TEST_F(ButtonThemeWindowsTest, AMissingOrForeignImageGivesABlankSlotAndNoMessage)
{
    allCustomImages();
    // This file was never written, whereas notes.png below exists but holds plain text: one slot
    // fails for want of a file, the other in decoding.
    ButtonsForCart.customImage(Image::Submit) = m_dir.filePath(QStringLiteral("gone.png"));
    QFile notPicture(m_dir.filePath(QStringLiteral("notes.png")));
    ASSERT_TRUE(notPicture.open(QIODevice::WriteOnly));
    notPicture.write("text");
    notPicture.close();
    ButtonsForCart.customImage(Image::Delete) = notPicture.fileName();
    ButtonsForCart.CurrentTheme = 6;
    ButtonsWin& w = buttonsWin();
    EXPECT_TRUE(w.canvas1[2]->backdrop().isNull()); // Submit
    EXPECT_TRUE(w.canvas1[4]->backdrop().isNull()); // Delete
    EXPECT_FALSE(w.canvas1[0]->backdrop().isNull());
    EXPECT_TRUE(testNotifier().messages.isEmpty());
}

TEST_F(ButtonThemeWindowsTest, APickIsStoredBySaveOnlyAndAStrangeThemeStays)
{
    // With the images in place, the pick of 6 below opens no custom window; otherwise
    // setCurrentIndex() would wait for one that nobody closes.
    allCustomImages();
    ButtonsForCart.CurrentTheme = 2;
    {
        ButtonsWin& w = buttonsWin();
        w.ThemePop->setCurrentIndex(4);
        EXPECT_EQ(ButtonsForCart.CurrentTheme, 2) << "a pick is not stored before Save";
        w.discard();
        EXPECT_EQ(ButtonsForCart.CurrentTheme, 2);
        settle();
    }
    {
        ButtonsWin& w = buttonsWin();
        w.ThemePop->setCurrentIndex(6);
        EXPECT_TRUE(w.save());
        EXPECT_EQ(ButtonsForCart.CurrentTheme, 6);
        settle();
    }
    // A theme no item names shows "JavaScript Button" and stays stored until the user picks one.
    ButtonsForCart.CurrentTheme = 9;
    ButtonsWin& w = buttonsWin();
    EXPECT_EQ(w.ThemePop->currentText(), QStringLiteral("JavaScript Button"));
    // The pop-up was not touched, so Save leaves 9 alone and does not store the index of the item
    // shown in its place.
    EXPECT_TRUE(w.save());
    EXPECT_EQ(ButtonsForCart.CurrentTheme, 9);
}

TEST_F(ButtonThemeWindowsTest, TheCustomWindowOpensExactlyWhenAShownImageIsMissing)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        bool opens;
    };
    // Each change is applied to a full set of images, so a case has at most one missing. An empty
    // Home or Add to Cart image does not open the window; an empty View Cart or Previous Page
    // image does.
    const Case cases[] = {
        { "every image there", [] {}, false },
        { "no Home image (the custom window never shows it)",
            [] { ButtonsForCart.customImage(Image::EventHome).clear(); }, false },
        { "no add-to-cart image", [] { ButtonsForCart.customImage(Image::AddToCart).clear(); }, false },
        { "no view-cart image", [] { ButtonsForCart.customImage(Image::ViewCart).clear(); }, true },
        { "no previous-page image", [] { ButtonsForCart.customImage(Image::PreviousPage).clear(); }, true },
    };
    for (const Case& c : cases) {
        for (int theme : { 6, 7 }) {
            SCOPED_TRACE(testing::Message() << c.what << " theme " << theme);
            allCustomImages();
            c.change();
            // A combo box signals no change when its index stays the same, so the stored theme
            // starts at 0 to make the pick of 6 or 7 a real change.
            ButtonsForCart.CurrentTheme = 0;
            modalThemes.clear();
            ButtonsWin& w = buttonsWin();
            if (c.opens)
                closeNextCustomWindow();
            w.ThemePop->setCurrentIndex(theme);
            EXPECT_EQ(modalThemes, c.opens ? QList<int> { theme } : QList<int> {});
            EXPECT_EQ(ButtonsForCart.CurrentTheme, 0) << "the custom window takes its mode from the pick";
            w.discard();
            settle();
        }
    }
}

TEST_F(ButtonThemeWindowsTest, CustomWindowLayoutFollowsItsTheme)
{
    struct Case {
        int theme;
        int selectButtons;
        int fieldWidth;
        const char* header;
    };
    // The traits do not go together: of these three, only 6 has Select buttons and the image
    // heading, only 7 has the wide fields, and 3 pairs the address heading with the narrow ones.
    // The count for 6 is 11 of 12 because row 9 is hidden.
    const Case cases[] = {
        { 6, 11, 316, "Select the image to use for each button" },
        { 7, 0, 475, "Enter the URL for each button including the http://" },
        { 3, 0, 316, "Enter the URL for each button including the http://" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theme);
        CustomThemeWin& w = customThemeWin(c.theme);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Custom Theme Setup"));
        EXPECT_EQ(w.size(), QSize(671, 435));
        EXPECT_EQ(w.MainText->text(), QLatin1String(c.header));
        int shown = 0;
        for (int i = 0; i < 12; ++i) {
            shown += w.SelectButton[size_t(i)]->isVisibleTo(&w) ? 1 : 0;
            EXPECT_EQ(w.URLPathField[size_t(i)]->width(), c.fieldWidth);
        }
        EXPECT_EQ(shown, c.selectButtons);
        EXPECT_FALSE(w.URLPathField[9]->isVisibleTo(&w)) << "the Home row is never shown";
        // Asked for again for another theme: that theme's window, not the stale one.
        CustomThemeWin& again = customThemeWin(c.theme == 7 ? 6 : 7);
        // Themes 6 and 3 are followed by 7, and 7 by 6, so the second request differs each time.
        // The first reference is not used after it, since that window may have been replaced.
        EXPECT_NE(again.theme(), c.theme);
        again.discard();
        settle();
    }
}

TEST_F(ButtonThemeWindowsTest, CustomWindowSelectSaveAndCancel)
{
    // No row shows the Home image, so it gets a value here that Save has to carry through.
    ButtonsForCart.customImage(Image::EventHome) = QStringLiteral("Old Disk:home.gif");
    ButtonsForCart.customImage(Image::Change) = QStringLiteral("/old/change.gif");
    {
        CustomThemeWin& w = customThemeWin(6);
        const QString file = picture(QStringLiteral("add.png"));
        // The queue holds the answers to the coming file choosers, one for each click on a Select
        // button; an empty string is a cancelled chooser.
        choosers.files.enqueue(file);
        w.SelectButton[10]->click(); // Add to Cart
        EXPECT_EQ(choosers.titles, QStringList { QStringLiteral("Select the image to use") });
        EXPECT_EQ(w.URLPathField[10]->text(), file);
        choosers.files.enqueue(QString()); // cancelled: nothing changes
        w.SelectButton[0]->click();
        EXPECT_EQ(w.URLPathField[0]->text(), QString());
        w.URLPathField[11]->setText(QStringLiteral("  /new/change.gif "));
        w.discard();
        EXPECT_TRUE(ButtonsForCart.customImage(Image::AddToCart).isEmpty()) << "Cancel stores nothing";
        EXPECT_EQ(ButtonsForCart.customImage(Image::Change), QStringLiteral("/old/change.gif"));
        settle();
    }
    CustomThemeWin& w = customThemeWin(6);
    // The new window shows the stored path and not the text typed before Cancel, so the edits of
    // the discarded window are gone.
    EXPECT_EQ(w.URLPathField[11]->text(), QStringLiteral("/old/change.gif"));
    const QString file = picture(QStringLiteral("add.png"));
    choosers.files.enqueue(file);
    w.SelectButton[10]->click();
    w.URLPathField[11]->setText(QStringLiteral("  /new/change.gif "));
    EXPECT_TRUE(w.save());
    EXPECT_EQ(ButtonsForCart.customImage(Image::AddToCart), file);
    EXPECT_EQ(ButtonsForCart.customImage(Image::Change), QStringLiteral("  /new/change.gif ")) << "stored as typed";
    EXPECT_EQ(ButtonsForCart.customImage(Image::EventHome), QStringLiteral("Old Disk:home.gif"))
        << "Home passes unchanged";
}

TEST_F(ButtonThemeWindowsTest, BothWindowsLayOutWithNothingOverlappingOrCutOff)
{
    allCustomImages();
    ButtonsForCart.CurrentTheme = 6;
    ButtonsWin& buttons = buttonsWin();
    buttons.show();
    EXPECT_EQ(buttons.size(), QSize(698, 370));
    expectTextsFit(buttons);
    for (int theme : { 6, 7 }) {
        SCOPED_TRACE(theme);
        CustomThemeWin& custom = customThemeWin(theme);
        custom.show();
        expectTextsFit(custom);
        custom.discard();
        settle();
    }
}

TEST_F(ButtonThemeWindowsTest, ThemeAndCustomImagesSurviveSaveAndLoad)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    allCustomImages();
    // The ampersand has to be escaped in the file's XML and come back as it was, which a plain
    // path would not test.
    ButtonsForCart.customImage(Image::Change) = QStringLiteral("http://example.com/b/change.gif?x=1&y=2");
    ButtonsWin& w = buttonsWin();
    w.ThemePop->setCurrentIndex(6);
    ASSERT_TRUE(w.save());
    const QString file = dir.filePath(QStringLiteral("themes.shoplet"));
    ASSERT_TRUE(writeProjectText(file, *buildShopletText()));
    // Read inside a lambda so that the file is closed again before the document is opened from it.
    const QByteArray before = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const ButtonImageUrls values = ButtonsForCart.customImages;
    // The reset wipes the live values, so what is compared after the load can only have come from
    // the file.
    ButtonsForCart.reset();
    ASSERT_TRUE(openShopletDocument(file)) << testNotifier().messages.join('|').toStdString();
    EXPECT_EQ(ButtonsForCart.CurrentTheme, 6);
    EXPECT_EQ(ButtonsForCart.customImages, values);
    ASSERT_TRUE(PrefsSaveAllXML1(false));
    QFile again(file);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    const QByteArray after = again.readAll();
    // The file names itself after the load; everything of the buttons is as it was.
    for (const QByteArray& tag : { QByteArray("CurrentTheme"), QByteArray("ButtonViewCartURL"),
             QByteArray("ButtonChangeURL"), QByteArray("ButtonEventHomeURL") }) {
        // Cuts from the opening tag up to, but not including, the closing one: with theme 6
        // stored, the CurrentTheme element gives its opening tag followed by 6. A tag that is not
        // found gives an empty array.
        const auto element = [&](const QByteArray& text) {
            const qsizetype from = text.indexOf("<" + tag);
            return from < 0 ? QByteArray() : text.mid(from, text.indexOf("</" + tag, from) - from);
        };
        EXPECT_EQ(element(after), element(before)) << tag.toStdString();
    }
}

} // namespace

// SetUp left the custom images empty, so the pick of 6 opens the custom window and waits inside
// setCurrentIndex(). The timer's lambda runs during that wait, tries Cancel and then closes the
// custom window to let the pick return.
TEST_F(ButtonThemeWindowsTest, WhileTheCustomWindowIsWaitedForTheThemeWindowTakesNoInput)
{
    // A click on the theme window's Cancel while its pick waits for the custom window would close it under the
    // waiting pick.
    ButtonsWin& w = buttonsWin();
    w.show();
    QApplication::processEvents();
    QPointer<ButtonsWin> alive(&w);
    bool sawCustomWindow = false;
    QTimer::singleShot(0, [&] {
        auto* custom = qobject_cast<CustomThemeWin*>(QApplication::activeModalWidget());
        sawCustomWindow = custom != nullptr;
        auto* cancel = w.findChild<QPushButton*>(QStringLiteral("CancelButton1"));
        // The click goes to the window handle because Qt applies its modal block to events
        // arriving at the window; one sent straight to the button would get through. It has to
        // come before the custom window is discarded, while the block still holds.
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, cancel->mapTo(&w, QPoint(5, 5)));
        if (custom)
            custom->discard();
    });
    w.ThemePop->setCurrentIndex(6);
    settle();
    EXPECT_TRUE(sawCustomWindow);
    // settle() has run any deletion that a click on Cancel would have caused, so a pointer that is
    // still set shows that w may be used below.
    ASSERT_FALSE(alive.isNull());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.ThemePop->currentIndex(), 6);
}

TEST_F(ButtonThemeWindowsTest, ShownWithoutWaitingTheCustomWindowLeavesTheThemeWindowInUse)
{
    // "Configure Buttons" shows the custom window over the theme window, which still takes the user's clicks: its
    // Cancel closes it, and the custom window stays open on its own.
    allCustomImages();
    ButtonsForCart.CurrentTheme = 6;
    ButtonsWin& w = buttonsWin();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QPointer<ButtonsWin> alive(&w);
    // Unlike a pick, this click returns with the custom window still open, so no timer is needed
    // to answer it.
    w.PushButton1->click();
    QPointer<CustomThemeWin> custom;
    // The window is looked up among the top-level widgets and not through customThemeWin(), which
    // could create one and so hide that none was shown.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* c = qobject_cast<CustomThemeWin*>(top); c && c->isVisible())
            custom = c;
    }
    ASSERT_FALSE(custom.isNull()) << "the custom window is shown";
    auto* cancel = w.findChild<QPushButton*>(QStringLiteral("CancelButton1"));
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, cancel->mapTo(&w, QPoint(5, 5)));
    settle();
    EXPECT_TRUE(alive.isNull()) << "the theme window took the click on its Cancel";
    ASSERT_FALSE(custom.isNull());
    EXPECT_TRUE(custom->isVisible());
    // The custom window outlives the theme window, so the test has to close it itself.
    custom->discard();
    settle();
}

/*
 * Checks the About box: its texts and fixed size, where it is placed, what its buttons open and
 * which input closes it. aboutWin() hands out the one box, and the links it opens are read back
 * from the recording launcher instead of reaching a browser. The closing tests hide the main
 * window first and deliver the deferred delete by hand, so that they can see both the box go and
 * the main window return.
 */
#include "AppUiSupport.h"

#include "mainwindow/Main4.h"
#include "model/AppModule.h"
#include "shell/AboutWin.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

TEST(AboutWin, Texts)
{
    startedApplication();
    AboutWin& box = aboutWin();
    EXPECT_EQ(box.windowTitle(), QString("About Kestrix Tarvel"));
    EXPECT_EQ(box.StaticText3->text(), QString("Kestrix Tarvel") + QString(48, ' ') + "By KVR Design");
    EXPECT_EQ(box.StaticText2->text(),
        QString("     Kestrix Tarvel allows you to create eCommerce sites with ease\n\n"
                "See the read me for all other many options."));
    // Compared with the program's own version value, so a new version needs no change here.
    EXPECT_EQ(box.VersionText->text(), "Version " + App.CurrentVersionKVR);
    EXPECT_EQ(box.GroupBox1->title(), QString("Also From KVR Design"));
    EXPECT_EQ(box.StaticText1->text(), QString("Inkveil - Protect your images by watermarking them"));
    EXPECT_EQ(box.StaticText4->text(), QString("Zippet Web Albums - Create custom web photo albums"));
    EXPECT_EQ(box.ZNTButton->text(), QString("View Website"));
    EXPECT_EQ(box.BRXButton->text(), QString("View Website"));
    EXPECT_EQ(box.CloseButton1->text(), QString("Close"));
    EXPECT_FALSE(box.Canvas1->pixmap().isNull());
    EXPECT_EQ(box.size(), QSize(595, 320));
    // Equal minimum and maximum sizes mean that the user cannot resize the box.
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    EXPECT_FALSE(box.windowFlags() & Qt::WindowCloseButtonHint);
    box.close();
}

TEST(AboutWin, PlacedAboveTheMiddleOfTheScreen)
{
    // Centred across and 50 pixels above the middle: (1024 - 595) / 2 = 214.5, rounded up to 215,
    // and (768 - 320) / 2 - 50 = 174.
    EXPECT_EQ(AboutWin::placedAt(QRect(0, 0, 1024, 768), QSize(595, 320)), QPoint(215, 174));
    EXPECT_EQ(AboutWin::placedAt(QRect(0, 0, 1280, 1024), QSize(595, 320)), QPoint(343, 302));
}

TEST(AboutWin, ProductButtonsOpenTheirPages)
{
    startedApplication();
    AboutWin& box = aboutWin();
    box.ZNTButton->click();
    box.BRXButton->click();
    ASSERT_EQ(testLauncher().opened.size(), 2);
    EXPECT_EQ(testLauncher().opened.at(0).scheme(), QString("https"));
    EXPECT_NE(testLauncher().opened.at(0), testLauncher().opened.at(1));
    box.close();
}

TEST(AboutWin, ClickOnTheBackgroundClosesTheBox)
{
    startedApplication();
    main4().hide();
    // QPointer turns null when the box is destroyed, so the test can tell a deleted box from one
    // that is merely hidden.
    QPointer<AboutWin> box = &aboutWin();
    box->show();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(300, 140));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull()) << "the box is gone";
    EXPECT_TRUE(main4().isVisible()) << "the main window comes to the front";
}

TEST(AboutWin, ReturnDoesNotCloseTheBoxAndEscapeDoes)
{
    startedApplication();
    main4().hide();
    QPointer<AboutWin> box = &aboutWin();
    box->show();
    QTest::keyClick(box, Qt::Key_Return);
    // Delivered before looking, so that a box wrongly closed by Return would really be gone here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(box.isNull());
    EXPECT_TRUE(box->isVisible());
    QTest::keyClick(box, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull()) << "the box is gone";
    EXPECT_TRUE(main4().isVisible()) << "the main window comes to the front";
}

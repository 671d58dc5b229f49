/*
 * Gives tests of the settings window a known start and scripted answers for the file dialogs.
 * Before a test the fixture points the key file into a temporary folder, resets the global
 * settings and installs the queued choosers. Afterwards it closes the window, lets pending
 * deletions run and only then takes the choosers out. A test queues its answers before it triggers
 * a dialog and reads what was asked afterwards.
 */
#pragma once

#include "settingsui/Main.h"
#include "settingsui/MainSettings.h"

#include "model/AppModule.h"
#include "model/FrameVars.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "model/StartupValues.h"
#include "model/WaterVars.h"
#include "platform/SecretStore.h"
#include "project/FactoryDefaults.h"
#include "project/ShopletFile.h"
#include "support/CartLinkedReset.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "widgets/ColourSwatch.h"
#include "widgets/EditSelectAllField.h"
#include "widgets/FileChoosers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QQueue>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

// Folder and file choosers that answer from a queue ("" = cancelled) and remember what they were asked.
class QueuedChoosers : public FileChoosers {
public:
    QString chooseFolder(const QString&, const QString& acceptCaption, const QString& start) override
    {
        // Caption and start folder are joined by a bar so that a test can compare them as one
        // string; the title is not recorded here, unlike in chooseOpenFile.
        asked << acceptCaption + QLatin1Char('|') + start;
        return answers.isEmpty() ? QString() : answers.dequeue();
    }
    QString chooseOpenFile(const QString& title, const QString& start, const QStringList&) override
    {
        asked << title + QLatin1Char('|') + start;
        return answers.isEmpty() ? QString() : answers.dequeue();
    }
    QQueue<QString> answers;
    QStringList asked;
};

// The factory project, no window open, the window's remembered page forgotten, and the program's choosers and
// message boxes replaced by recorders.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        SecretStore::setKeyFile(m_dir.filePath(QStringLiteral("keys/secret.key")));
        resetToFactory();
        QSettings().remove(QStringLiteral("SettingsWindows"));
        setFileChoosers(&choosers);
        testNotifier().clear();
    }
    void TearDown() override
    {
        // The window goes first, while the choosers are still installed. They are a member of the
        // fixture and die with it, so the global pointer must not outlast this method.
        Main::closeIfOpen();
        settle();
        setFileChoosers(nullptr);
        SecretStore::setKeyFile(QString());
    }

    // The settings are globals that outlive a test, so without this one test's changes would reach
    // the next.
    static void resetToFactory()
    {
        prefs.reset();
        shoppingcart.reset();
        WaterVars.reset();
        FrameVars.reset();
        resetCartLinkedSettings();
        App.KCr = QStringLiteral("\r");
        App.kBreak = QStringLiteral(":");
        applyBuiltInValues();
        CreateLoadSettingXMLDefault();
    }
    // Lets closed windows go.
    static void settle()
    {
        // processEvents alone does not carry out deleteLater, so the deferred deletions are sent
        // explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    static Main& open() { return Main::showWindow(); }
    static bool isOpen() { return Main::ifOpen() != nullptr && Main::ifOpen()->isVisible(); }
    // The settings as a project file holds them.
    static QString project() { return buildShopletText().value_or(QStringLiteral("(failed)")); }

    // Gives null when the control is not a T, so a test has to name the widget's class or a base
    // of it.
    template <class T> static T* find(Main& w, const QString& key) { return qobject_cast<T*>(w.form().control(key)); }

    QTemporaryDir m_dir;
    QueuedChoosers choosers;
};

#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "model/StartupValues.h"
#include "project/FactoryDefaults.h"
#include "project/ShopletFile.h"
#include "support/CartLinkedReset.h"
#include "support/FactoryProject.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/WindowLayout.h"
#include "widgets/SettingsWindow.h"

// A new project with the start-up and factory values, no settings window open, no message shown.
class SettingsUiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        closeSettingsWindows();
        startWithTheFactoryProject();
        QSettings().remove(QStringLiteral("SettingsWindows"));
        testNotifier().clear();
    }
    void TearDown() override { closeSettingsWindows(); }

    static void closeSettingsWindows()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<SettingsWindow*>(w); window && window->isVisible())
                window->discard();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The project file's text for the settings of the moment.
    static QString projectText()
    {
        const auto text = buildShopletText();
        EXPECT_TRUE(text.has_value());
        return text.value_or(QString());
    }
    // Loads a project file's text as the open project.
    void loadProject(const QString& text)
    {
        const QString path = m_dir.filePath(QStringLiteral("project.xml"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        f.close();
        ASSERT_TRUE(PrefsLoadAllXML1(path)) << testNotifier().messages.join(QLatin1Char('|')).toStdString();
    }
    // The project is saved and loaded; the window opened and saved without an edit leaves the project file as
    // it was, byte for byte, and that file loads back to the same.
    void expectSaveUneditedKeepsTheProject(const std::function<SettingsWindow&()>& open)
    {
        loadProject(projectText());
        const QString before = projectText();
        SettingsWindow& window = open();
        ASSERT_TRUE(window.save());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        expectSameText(projectText(), before);
        loadProject(before);
        expectSameText(projectText(), before);
        EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join(QLatin1Char('|')).toStdString();
    }
    // Two long texts are the same; where they differ, a little of each is shown.
    static void expectSameText(const QString& actual, const QString& expected)
    {
        if (actual == expected)
            return;
        qsizetype at = 0;
        while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
            ++at;
        ADD_FAILURE() << "differs at " << at << ": \"" << actual.mid(std::max<qsizetype>(0, at - 60), 160).toStdString()
                      << "\" instead of \"" << expected.mid(std::max<qsizetype>(0, at - 60), 160).toStdString() << '"';
    }

public:
    template <class T> static T* find(QWidget& window, const QString& key)
    {
        const qsizetype open = key.indexOf(QLatin1Char('('));
        const QString name = open < 0 ? key : key.left(open);
        const int index = open < 0 ? -1 : key.mid(open + 1).chopped(1).toInt();
        for (T* c : window.findChildren<T*>(name)) {
            if (index < 0 || c->property("index").toInt() == index)
                return c;
        }
        return nullptr;
    }
    static QLineEdit* line(QWidget& w, const QString& key) { return find<QLineEdit>(w, key); }
    static QAbstractButton* button(QWidget& w, const QString& key) { return find<QAbstractButton>(w, key); }

protected:
    QTemporaryDir m_dir;
};

// The open top-level window of that name, or nullptr.
inline QWidget* shownWindow(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            return w;
    }
    return nullptr;
}

// Texts that every caption field must keep as typed.
inline const QStringList& awkwardTexts()
{
    static const QStringList texts = {
        QStringLiteral("Men's \"best\" <b>shoes</b> & socks"),
        QStringLiteral("back\\slash $x {$y} ?> </script>"),
        QString::fromUtf8("Straße €5 日本語"),
        QStringLiteral("</TextTotal> &amp; &lt;"),
    };
    return texts;
}

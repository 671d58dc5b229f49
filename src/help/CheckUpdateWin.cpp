/*
 * Asks at start-up whether to look for updates, in one small dialog that is built from a control
 * table and deleted when closed. showUpdatePrompt waits in steps of 200 ms until no modal window
 * and no Setup Assistant is open; checkUpdateWin then makes the dialog or finds the open one. Both
 * buttons go through writeMarkerIfAsked first, and a marker that cannot be written keeps the
 * dialog open.
 */
#include "help/CheckUpdateWin.h"

#include "help/UpdateProjectWin.h"
#include "platform/AppPaths.h"
#include "platform/Notifier.h"
#include "project/Main4Rules.h"
#include "widgets/ControlTable.h"
#include "widgets/WindowPlacement.h"
#include "widgets/WindowSeams.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <iterator>

namespace {

using ctl::Font;
using ctl::Kind;

const ctl::Row kCheckUpdateWinControls[] = {
    { Kind::PushButton, "SkipButton", -1, "", 351, 63, 69, 20, "Skip", Font::Points, 12, ctl::DefaultButton, 0,
        nullptr },
    { Kind::PushButton, "CheckButton", -1, "", 270, 63, 69, 20, "Check", Font::Points, 12, 0, 0, nullptr },
    { Kind::Label, "StaticText1", -1, "", 20, 14, 400, 24, "Kestrix Would Like to Check for Updates", Font::Points, 12,
        ctl::WordWrap, 0, nullptr },
    { Kind::CheckBox, "CheckBox1", -1, "", 20, 39, 276, 18, "Do Not Show This Again", Font::Points, 12, 0, 0, nullptr },
};

// A QPointer goes null by itself when the closed dialog is deleted, so the next checkUpdateWin()
// makes a new one instead of using a dead window.
QPointer<CheckUpdateWin>& instance()
{
    static QPointer<CheckUpdateWin> window;
    return window;
}

} // namespace

QString CheckUpdateWin::markerFile()
{
    return AppPaths::userDataFile(QStringLiteral("AutoUpdate"));
}

CheckUpdateWin::CheckUpdateWin()
    : QDialog(programMainWindow(), kFlags)
{
    setObjectName(QStringLiteral("CheckUpdateWin"));
    setWindowTitle(QStringLiteral("Auto Update"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(440, 95);
    const ctl::Controls c = ctl::buildControls(this, kCheckUpdateWinControls, int(std::size(kCheckUpdateWinControls)));
    SkipButton = c.get<QPushButton>(QStringLiteral("SkipButton"));
    CheckButton = c.get<QPushButton>(QStringLiteral("CheckButton"));
    StaticText1 = c.get<QLabel>(QStringLiteral("StaticText1"));
    CheckBox1 = c.get<QCheckBox>(QStringLiteral("CheckBox1"));
    // In a QDialog a focused auto-default button takes over Enter, so Enter would start the check
    // once Check had the focus. With this it presses Skip, the table's default button.
    CheckButton->setAutoDefault(false);
    connect(SkipButton, &QPushButton::clicked, this, [this] { SkipButton_Action(); });
    connect(CheckButton, &QPushButton::clicked, this, [this] { CheckButton_Action(); });
}

// True means that the caller may go on, not that a file was written: an unticked box gives true
// and leaves an existing marker alone.
bool CheckUpdateWin::writeMarkerIfAsked()
{
    if (!CheckBox1->isChecked())
        return true;
    if (main4rules::writeUpdatePromptMarker(markerFile()))
        return true;
    notifier().message(QStringLiteral("Your choice could not be kept: the file ") + markerFile()
        + QStringLiteral(" could not be written."));
    return false;
}

void CheckUpdateWin::SkipButton_Action()
{
    if (writeMarkerIfAsked())
        close();
}

void CheckUpdateWin::CheckButton_Action()
{
    if (!writeMarkerIfAsked())
        return;
    showUpdateWindowAndCheck();
    close();
}

void CheckUpdateWin::keyPressEvent(QKeyEvent* event)
{
    if ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_W) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

CheckUpdateWin& checkUpdateWin()
{
    if (!instance())
        instance() = new CheckUpdateWin;
    belongToMainWindow(*instance());
    return *instance();
}

namespace {
bool g_promptWaiting = false;

// A question that waits for its answer comes first (at the first start, the offer of the Setup Assistant), and so
// does the Assistant the user is working through: the prompt opens once neither is open, never on top of one.
void showPromptWhenNoQuestionIsOpen()
{
    if (QApplication::activeModalWidget() || assistantShown()) {
        QTimer::singleShot(200, qApp, &showPromptWhenNoQuestionIsOpen);
        return;
    }
    g_promptWaiting = false;
    CheckUpdateWin& window = checkUpdateWin();
    window.show();
    window.raise();
}
}

void showUpdatePrompt()
{
    if (g_promptWaiting)
        return;
    // Set before the call, which clears it at once when nothing is open. While it is set further
    // calls are dropped, so that only one chain of timers runs.
    g_promptWaiting = true;
    showPromptWhenNoQuestionIsOpen();
}

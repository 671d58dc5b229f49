/*
 * Fills a popup with the names of the example projects when the window is built and loads the
 * chosen one on a click. The load goes ahead once the user has been through the offer to save
 * changes. A single window is kept, created on demand and deleted when it closes.
 */
#include "templates/ExampleSiteWin.h"

#include "project/ExampleSites.h"
#include "project/ProjectCommands.h"
#include "widgets/ControlTable.h"
#include "widgets/WindowKeys.h"
#include "widgets/WindowPlacement.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

#include <iterator>

namespace {

using ctl::Font;
using ctl::Kind;

// Controls inside the group are placed in its own coordinates (the group stands at 15, 14).
const ctl::Row kExampleSiteWinControls[] = {
    { Kind::GroupBox, "GroupBox1", -1, "", 15, 14, 393, 82, "Example 1", Font::System, 0, 0, 0, nullptr },
    { Kind::PopupMenu, "PopupMenu1", -1, "GroupBox1", 31 - 15, 52 - 14, 233, 20, "", Font::System, 0, 0, 0, nullptr },
    { Kind::PushButton, "PushButton1", -1, "GroupBox1", 308 - 15, 52 - 14, 69, 20, "Load", Font::System, 0, 0, 0,
        nullptr },
};

// Becomes null when the closed window deletes itself, so the next request builds a fresh one and
// reads the list again.
QPointer<ExampleSiteWin>& instance()
{
    static QPointer<ExampleSiteWin> window;
    return window;
}

} // namespace

ExampleSiteWin::ExampleSiteWin()
    : QWidget(nullptr, kDialogWithWindowBoxes)
{
    setObjectName(QStringLiteral("ExampleSiteWin"));
    setWindowTitle(QStringLiteral("Load Examples"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(442, 118);
    const ctl::Controls c = ctl::buildControls(this, kExampleSiteWinControls, int(std::size(kExampleSiteWinControls)));
    GroupBox1 = c.get<QGroupBox>(QStringLiteral("GroupBox1"));
    PopupMenu1 = c.get<QComboBox>(QStringLiteral("PopupMenu1"));
    PushButton1 = c.get<QPushButton>(QStringLiteral("PushButton1"));
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    leaveOnEscape(*this, [this] { close(); });
    // Event_Open: the examples shipped with the program.
    PopupMenu1->addItems(examplesites::list());
}

void ExampleSiteWin::PushButton1_Action()
{
    // An empty popup gives an empty name. That is tested first, so the question about saving does
    // not appear when there is nothing to load.
    const QString name = PopupMenu1->currentText();
    // An edited project is offered for saving first, as Load does.
    if (name.isEmpty() || !saveChangesFirst())
        return;
    // Reached when saveChangesFirst() returned true; a false result leaves the open project as it
    // is.
    examplesites::load(name);
}

void ExampleSiteWin::keyPressEvent(QKeyEvent* event)
{
    if ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_W) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

ExampleSiteWin& exampleSiteWin()
{
    if (!instance()) {
        instance() = new ExampleSiteWin;
        // Done once per window, so showing it again does not undo a position the user has moved it
        // to.
        placeOverMainWindow(*instance());
    }
    return *instance();
}

void showExampleSiteWin()
{
    ExampleSiteWin& window = exampleSiteWin();
    window.show();
    window.raise();
}

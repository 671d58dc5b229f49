/*
 * Carries a settings window from construction to closing. A window's constructor sets up the
 * frame, builds its controls and installs a form over them in place of the empty one made here.
 * save() runs checkSave(), storeSettings(), the shared hub's signal and close() in that order,
 * while discard() goes straight to close(). Both end in closeEvent(), which remembers size and
 * page.
 */
#include "widgets/SettingsWindow.h"

#include "platform/Notifier.h"
#include "widgets/WindowKeys.h"

#include <QCloseEvent>
#include <QScrollArea>
#include <QSettings>
#include <QShortcut>
#include <QStackedWidget>

// The empty form keeps m_form non-null, so form() and a refresh caused by another window work
// before the real form is installed.
SettingsWindow::SettingsWindow(const QString& name, QWidget* parent)
    : QDialog(parent)
    , m_form(std::make_unique<settings::Form>(ctl::Controls {}))
{
    setObjectName(name);
    setModal(false);
    // Escape and Ctrl+W close without storing, as Cancel does.
    leaveOnEscape(*this, [this] { discard(); });
    auto* closeKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    closeKey->setContext(Qt::WindowShortcut);
    connect(closeKey, &QShortcut::activated, this, &SettingsWindow::discard);
    // With this window as context, the connection ends when the window is destroyed. The window
    // that saved skips its own signal.
    connect(&storedHub(), &SettingsStoredHub::stored, this, [this](QObject* window) {
        if (window != this)
            settingsStoredElsewhere();
    });
}

SettingsStoredHub& SettingsWindow::storedHub()
{
    static SettingsStoredHub hub;
    return hub;
}

void SettingsWindow::settingsStoredElsewhere()
{
    m_form->refresh();
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::setUpWindow(const QString& title)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
}

void SettingsWindow::setUpWindow(const QString& title, Sizing sizing, const QSize& size)
{
    setUpWindow(title);
    // A fixed size makes minimum and maximum equal, which is how restoreSize() and closeEvent()
    // recognise a window that cannot be resized.
    if (sizing == Sizing::Fixed)
        setFixedSize(size);
    else
        setMinimumSize(size);
}

void SettingsWindow::setForm(std::unique_ptr<settings::Form> form)
{
    // The previous form is destroyed with its bindings, so references obtained earlier from form()
    // are no longer valid.
    m_form = std::move(form);
}

settings::Form& SettingsWindow::installForm(const ctl::Controls& controls)
{
    setForm(std::make_unique<settings::Form>(controls));
    return form();
}

QString SettingsWindow::settingsKey(const char* what) const
{
    return QStringLiteral("SettingsWindows/%1/%2").arg(objectName(), QString::fromLatin1(what));
}

QStackedWidget* SettingsWindow::pageStack()
{
    if (!m_pages) {
        m_pages = new QStackedWidget(this);
        m_pages->setObjectName(QStringLiteral("pages"));
        // Connected before any page exists, so adding the first page, which becomes current,
        // already raises pageShown(0).
        connect(m_pages, &QStackedWidget::currentChanged, this, &SettingsWindow::pageShown);
    }
    return m_pages;
}

QWidget* SettingsWindow::addPage(const QSize& contentSize)
{
    auto* scroll = new QScrollArea(pageStack());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // the page is no Tab stop of its own: Tab goes from control to control
    // The content keeps the size it was given, and scroll bars appear when the window is smaller.
    scroll->setWidgetResizable(false);
    auto* content = new QWidget;
    // Counted before the page is added, so the names run page1, page2 and so on, while page
    // indexes start at 0.
    content->setObjectName(QStringLiteral("page%1").arg(m_pages->count() + 1));
    content->resize(contentSize);
    scroll->setWidget(content);
    m_pages->addWidget(scroll);
    return content;
}

int SettingsWindow::pageCount() const
{
    return m_pages ? m_pages->count() : 0;
}

void SettingsWindow::showPage(int index)
{
    if (m_pages && index >= 0 && index < m_pages->count())
        m_pages->setCurrentIndex(index);
}

int SettingsWindow::currentPage() const
{
    return m_pages ? m_pages->currentIndex() : -1;
}

int SettingsWindow::pageOf(const QWidget* control) const
{
    if (!m_pages)
        return -1;
    for (int i = 0; i < m_pages->count(); ++i) {
        // The stacked widget holds the scroll areas, so a control is found as a descendant at any
        // depth. A null control gives -1.
        const QWidget* page = m_pages->widget(i);
        if (control && (control == page || page->isAncestorOf(control)))
            return i;
    }
    return -1;
}

int SettingsWindow::rememberedPage(int fallback) const
{
    bool ok = false;
    const int page = QSettings().value(settingsKey("page")).toInt(&ok);
    // Pages must be added before this is called, since the range is taken from pageCount(): a
    // remembered 4 in a window of three pages gives the fallback.
    return ok && page >= 0 && page < pageCount() ? page : fallback;
}

void SettingsWindow::restoreSize(const QSize& fallback)
{
    const QSize remembered = QSettings().value(settingsKey("size")).toSize();
    const bool resizable = minimumSize() != maximumSize();
    // A missing entry reads as an invalid size and gives the fallback. The minimum must already be
    // set: 300 by 500 remembered under a minimum of 400 by 300 becomes 400 by 500.
    resize(resizable && remembered.isValid() ? remembered.expandedTo(minimumSize()) : fallback);
}

std::optional<settings::Refusal> SettingsWindow::checkSave()
{
    return m_form->check();
}

void SettingsWindow::storeSettings()
{
    m_form->store();
}

void SettingsWindow::refuse(const settings::Refusal& refusal)
{
    // The page is turned before the message, so the field's page is already in view behind it; the
    // focus is set afterwards, since a modal box would take it away.
    const int page = pageOf(refusal.control);
    if (page >= 0)
        showPage(page);
    notifier().message(refusal.message);
    if (refusal.control)
        refusal.control->setFocus(Qt::OtherFocusReason);
}

bool SettingsWindow::save()
{
    if (const std::optional<settings::Refusal> refusal = checkSave()) {
        refuse(*refusal);
        return false;
    }
    storeSettings();
    // Raised after storing, because the other windows reread the settings when they receive it,
    // and before close(), which may schedule this window's deletion.
    emit storedHub().stored(this);
    close();
    return true;
}

void SettingsWindow::discard()
{
    close();
}

void SettingsWindow::closeEvent(QCloseEvent* event)
{
    QSettings remembered;
    // A fixed size is not remembered, as restoreSize() would ignore it.
    if (minimumSize() != maximumSize())
        remembered.setValue(settingsKey("size"), size());
    if (m_pages)
        remembered.setValue(settingsKey("page"), m_pages->currentIndex());
    QDialog::closeEvent(event);
}

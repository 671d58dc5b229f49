#include "mainwindow/ProgressWin.h"

#include "platform/Notifier.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>

ProgressWin::ProgressWin()
{
    setObjectName(QStringLiteral("ProgressWin"));
    setWindowTitle(QStringLiteral("Current Progress"));
    // No close box: the window goes away only when the build's callers hide it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    setFixedSize(600, 187);

    StaticText1 = new QLabel(QStringLiteral("Kestrix Pelvane Progress"), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setWordWrap(true);
    QFont heading(QStringLiteral("Arial"));
    heading.setPixelSize(28);
    StaticText1->setFont(heading);
    StaticText1->setGeometry(12, 8, 312, 68);

    DebugText = new QLabel(this);
    DebugText->setObjectName(QStringLiteral("DebugText"));
    QFont small = font();
    small.setPixelSize(11);
    DebugText->setFont(small);
    DebugText->setGeometry(150, 50, 168, 25);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setGeometry(12, 80, 312, 21);

    QFont line = font();
    line.setPixelSize(11);
    UpdateText = new QLabel(this);
    UpdateText->setObjectName(QStringLiteral("UpdateText"));
    UpdateText->setFont(line);
    UpdateText->setGeometry(12, 106, 336, 20);
    subUpdateText = new QLabel(this);
    subUpdateText->setObjectName(QStringLiteral("subUpdateText"));
    subUpdateText->setFont(line);
    subUpdateText->setGeometry(12, 128, 336, 20);

    PCanvas = new QLabel(this);
    PCanvas->setObjectName(QStringLiteral("PCanvas"));
    PCanvas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PCanvas->setGeometry(351, 9, 237, 164);

    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    CancelButton->setGeometry(12, 157, 69, 20);
    connect(CancelButton, &QPushButton::clicked, this, &ProgressWin::CancelButton_Action);

    Event_Open();
}

void ProgressWin::Event_Open()
{
    try {
        StaticText1->setText(QStringLiteral("Kestrix Tarvel Progress"));
    } catch (...) {
        notifier().message(QStringLiteral("error in ProgressWin.open"));
    }
}

void ProgressWin::CancelButton_Action()
{
    m_cancelled = true;
}

void ProgressWin::beginBuild()
{
    m_cancelled = false;
    Show();
}

void ProgressWin::Show()
{
    // Application-modal without a nested event loop: the build keeps running in its handler while the other
    // windows take no input.
    if (!isVisible())
        setWindowModality(Qt::ApplicationModal);
    show();
    raise();
}

void ProgressWin::Hide()
{
    hide();
}

void ProgressWin::Refresh()
{
    if (isVisible())
        repaint();
}

void ProgressWin::setTexts(const QString& top, const QString& bottom)
{
    if (!top.isNull())
        UpdateText->setText(top);
    if (!bottom.isNull())
        subUpdateText->setText(bottom);
    Refresh();
}

void ProgressWin::setRange(int maximum)
{
    ProgressBar1->setRange(0, qMax(0, maximum));
    Refresh();
}

void ProgressWin::setValue(int value)
{
    // A value outside the bar's range (a bad percentage) shows as the nearest end instead of resetting the bar.
    const int maximum = ProgressBar1->maximum();
    ProgressBar1->setValue(maximum <= 0 ? 0 : qBound(0, value, maximum));
    if (isVisible() && !m_processingEvents) {
        const QScopedValueRollback<bool> guard(m_processingEvents, true);
        QCoreApplication::processEvents();
    }
}

void ProgressWin::setThumbnail(const QImage& image)
{
    if (image.isNull()) {
        PCanvas->clear();
    } else {
        PCanvas->resize(image.size());
        PCanvas->setPixmap(QPixmap::fromImage(image));
    }
    Refresh();
}

bool ProgressWin::cancelRequested() const
{
    return m_cancelled.load();
}

void ProgressWin::closeEvent(QCloseEvent* event)
{
    // The window has no close box; a close that the window system sends anyway is refused.
    event->ignore();
}

void ProgressWin::keyPressEvent(QKeyEvent* event)
{
    // Escape cancels the build, as the Cancel button does; the window itself stays until the build's callers hide
    // it (a dialog would close on Escape).
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        CancelButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

ProgressWin& progressWin()
{
    static ProgressWin* window = nullptr;
    if (!window)
        window = new ProgressWin;
    return *window;
}

/*
 * Shows the current product's picture in a single reusable window. The mouse-up function probes
 * the file, reads it at the size the preview needs and hands the result to showPicture; an empty
 * path or a null picture returns early and leaves an open preview as it was. The window deletes
 * itself after closing, and the shared QPointer then turns null, so the next request makes a new
 * one.
 */
#include "mainwindow/PreviewWindow.h"

#include "model/Prefs.h"
#include "platform/PathCodec.h"
#include "platform/PictureScaling.h"
#include "project/Main1.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScreen>

namespace {
QPointer<PreviewWindow>& openWindow()
{
    static QPointer<PreviewWindow> window;
    return window;
}
} // namespace

PreviewWindow::PreviewWindow()
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("Preview window"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(300, 300);
    Canvas1 = new QLabel(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setFocusPolicy(Qt::NoFocus);
    Canvas1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Canvas1->setGeometry(10, 10, 100, 100);
}

void PreviewWindow::showPicture(const QImage& picture)
{
    const int w = picture.width();
    const int h = picture.height();
    // The 20 pixels are the 10-pixel margin on both sides: a 640 by 480 picture gives a 660 by 500
    // window.
    setFixedSize(w + 20, h + 20);
    Canvas1->setGeometry(10, 10, w, h);
    Canvas1->setPixmap(QPixmap::fromImage(picture));
    show();
    raise();
    activateWindow();
}

bool PreviewWindow::Event_KeyDown(QKeyEvent* event)
{
    if ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_W)
        close();
    return false;
}

void PreviewWindow::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+W may close the window here, but WA_DeleteOnClose deletes it later from the event loop,
    // so the object is still there for the next call.
    Event_KeyDown(event);
    QWidget::keyPressEvent(event);
}

void PreviewWindow::closeEvent(QCloseEvent* event)
{
    // Until that deferred deletion the QPointer is not null yet; this flag keeps previewWindow()
    // from reusing the closing window.
    m_closed = true;
    QWidget::closeEvent(event);
}

PreviewWindow& previewWindow()
{
    QPointer<PreviewWindow>& window = openWindow();
    if (!window || window->isClosed())
        window = new PreviewWindow;
    return *window;
}

void Main1_PCanvas_MouseUp(int, int)
{
    const Main1& hidden = main1();
    const QString path = prefs.products.value(hidden.lb).imagePath;
    if (path.isEmpty())
        return;
    // The size comes from the header, and no more of the picture is decoded than the window shows.
    const PictureFile source = PictureFile::probe(PathCodec::toNative(path));
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen, the picture's own upright width stands in for the screen's.
    const int screenWidth = screen ? screen->geometry().width() : source.upright().width();
    const QImage picture = readPicture(source, previewWindowSize(source.upright(), screenWidth));
    if (picture.isNull())
        return;
    previewWindow().showPicture(previewWindowPicture(picture, screenWidth));
}

#pragma once

#include <QImage>
#include <QWidget>

class QLabel;

/**
 * "Preview window": one product picture at its own size (or as its opener scaled it) with a 10-pixel margin.
 * One instance at a time, reached through previewWindow(); closing it (close box or Ctrl+W) ends the instance.
 */
class PreviewWindow : public QWidget {
    Q_OBJECT

public:
    PreviewWindow();

    QLabel* Canvas1;

    // Sizes the window to the picture plus 20 pixels, shows the picture at 10,10 and brings the window up.
    void showPicture(const QImage& picture);

    bool Event_KeyDown(QKeyEvent* event);
    bool isClosed() const { return m_closed; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_closed = false;
};

// The open preview window, or a new one.
PreviewWindow& previewWindow();

// The hidden product window's canvas released at x, y: shows the picture of its current product in the preview
// window, scaled to three quarters of the main screen's width when wider. A text product shows nothing, nor does
// a file that is not a picture.
void Main1_PCanvas_MouseUp(int x, int y);

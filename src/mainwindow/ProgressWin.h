#pragma once

#include "platform/Progress.h"

#include <QDialog>

#include <atomic>

class QLabel;
class QProgressBar;
class QPushButton;

/**
 * "Current Progress": the window through which a site build reports: a heading, a bar, the stage line
 * (`UpdateText`), the step line (`subUpdateText`) and a thumbnail (`PCanvas`), with a Cancel button. While a build
 * runs it is application-modal, so nothing else can change the project or start a second build. It has no close
 * box; once made it lasts until the program quits, and later builds reuse it.
 *
 * As a Progress: setTexts(top, bottom) sets the stage and step lines (a null text leaves its line as it is);
 * setRange(0) shows a bar without measured progress, setRange(n) a bar of 0..n; setValue lets pending events run,
 * so the window paints and Cancel works during a build; setThumbnail shows a picture (a null one removes it).
 * Escape presses Cancel.
 */
class ProgressWin : public QDialog, public Progress {
    Q_OBJECT

public:
    ProgressWin();

    QLabel* StaticText1;
    QLabel* DebugText;
    QProgressBar* ProgressBar1;
    QLabel* UpdateText;
    QLabel* subUpdateText;
    QLabel* PCanvas;
    QPushButton* CancelButton;

    void Event_Open();
    // Sets the cancel flag, which the build reads as its progress sink's Cancel (cancelRequested); it stops at its
    // next look.
    void CancelButton_Action();

    // A build starts: the cancel flag is cleared and the window comes up, application-modal.
    void beginBuild();
    // Show, Hide and Refresh as the build's callers use them.
    void Show();
    void Hide();
    void Refresh();

    void setTexts(const QString& top, const QString& bottom) override;
    void setRange(int maximum) override;
    void setValue(int value) override;
    void setThumbnail(const QImage& image) override;
    bool cancelRequested() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::atomic_bool m_cancelled { false };
    bool m_processingEvents = false;
};

// The one progress window, made on first use (not shown until a build shows it).
ProgressWin& progressWin();

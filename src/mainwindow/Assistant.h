#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QPainter;
class QPushButton;
class QToolButton;

/**
 * "Setup Assistant": walks a new user through the five steps of making a site. Step 1 opens the add-products
 * window, step 3 runs the main window's output-folder chooser, step 5 offers Finish. The current step is the text
 * of the label `CurrentStep`. Modeless, and kept in front of the main window, where its steps send the user; one
 * instance at a time, reached through assistant(); closing it ends the instance, and the next one starts again at
 * step 1.
 */
class Assistant : public QWidget {
    Q_OBJECT

public:
    Assistant();

    int NumberOfSteps = 0;
    QString HeadingText;

    QPushButton* PushButton1;
    QPushButton* PushButton2;
    QWidget* windowheading;
    QFrame* Placard1;
    QLabel* IconCanvas;
    QToolButton* BevelButton2;
    QLabel* CurrentStep;
    QLabel* instructionText;
    QLabel* QuestionText;
    QLabel* StaticText1;
    QLabel* StaticText2;
    QToolButton* forwardButton;
    QToolButton* backButton;

    void StepChange(int step);
    // Redraws the heading band so that HeadingText shows at once.
    void drawText();

    void Event_Open();
    bool Event_KeyDown(QKeyEvent* event);
    void windowheading_Open();
    void windowheading_Paint(QPainter& g);
    void forwardButton_Open();
    void forwardButton_Action();
    void backButton_Action();
    void PushButton1_Action();
    void PushButton2_Action();

    // True once the window was closed (it is then deleted at the next turn of the event loop).
    bool isClosed() const { return m_closed; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    int step() const;
    bool m_closed = false;
};

// The open assistant, or a new one. Callers show it.
Assistant& assistant();
// The Help menu's "Assistant": shows the assistant, bringing an open one to the front at its current step.
void showAssistant();
// Whether an assistant is shown now.
bool assistantIsShown();

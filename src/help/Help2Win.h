#pragma once

#include <QStringList>
#include <QWidget>

#include <array>

class EditSelectAllTextArea;
class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace ctl {
class CanvasControl;
}

/**
 * The built-in help: a list of topic titles, the chosen topic's text, the maker's support address as a mail link
 * and a Close button (Escape and Ctrl+W do what it does). One window at a time; closing it ends it, and the next
 * request makes a fresh one. The topic texts are a resource of the program (":/texts/helptopics.txt"), read afresh
 * for each window.
 */
class Help2Win : public QWidget {
    Q_OBJECT

public:
    Help2Win();

    ctl::CanvasControl* Canvas1 = nullptr;
    QFrame* Line1 = nullptr;
    QTreeWidget* TopicsBox = nullptr;
    EditSelectAllTextArea* ContentField = nullptr;
    std::array<QLabel*, 3> StaticTextx {};
    QPushButton* PushButton1 = nullptr;

    QStringList topics; // the row texts of TopicsBox, in row order

    void LoadTopicNames();
    void LoadTopicInfo(int index);
    void TopicsBox_Change();
    void PushButton1_Action();
    void Canvas1_MouseDown();

    // Every topic's whole text (title line first, lines joined by line feeds), indices 0 to 32.
    static QStringList topicTexts();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Event_Open();
    void relayout();

    QStringList m_topicTexts;
};

// The open help window, made (and placed) when none is open.
Help2Win& helpWin();
// Shows the help window and brings it to the front.
void showHelpWindow();

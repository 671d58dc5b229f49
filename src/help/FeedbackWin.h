#pragma once

#include "widgets/WindowSeams.h"

#include <QWidget>

class FormPoster;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

/**
 * "User Feedback": name, e-mail address, country, kind and comment, posted with a few facts about the installation
 * to the maker's feedback page. The window thanks the user and closes only after the page answered with success;
 * a failure says so and keeps what was typed. One post at a time: Submit waits while one is under way.
 */
class FeedbackWin : public QWidget {
    Q_OBJECT

public:
    FeedbackWin();

    QLabel* StaticText1 = nullptr;
    QLineEdit* nameField = nullptr;
    QLabel* StaticText2 = nullptr;
    QLineEdit* EmailField = nullptr;
    QLabel* StaticText3 = nullptr;
    QLineEdit* Countryfield = nullptr;
    QLabel* StaticText6 = nullptr;
    QLabel* StaticText7 = nullptr;
    QPlainTextEdit* CommentField = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QComboBox* TypePop = nullptr;
    QLabel* StaticText4 = nullptr;

    void PushButton1_Action();
    void PushButton2_Action();

    FormPoster& poster() { return *m_poster; }
    static QString feedbackPage();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    FormPoster* m_poster;
};

FeedbackWin& feedbackWin();
// Shows the form, made when none is open, with the kind chosen; what was typed stays.
void showFeedbackWindow(FeedbackKind kind);

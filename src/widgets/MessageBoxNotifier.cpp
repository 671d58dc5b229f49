/*
 * Builds, runs and reads modal Qt boxes for the Notifier interface. Both message() and ask() take
 * a box from createBox() and wait in exec() until it closes; ask() then lets answerFor() turn the
 * clicked button back into an answer. standardButton() serves both directions, so two answers must
 * not share one standard button.
 */
#include "widgets/MessageBoxNotifier.h"

#include <QAbstractButton>
#include <QApplication>

std::unique_ptr<QMessageBox> MessageBoxNotifier::createBox(const QString& text, const QList<Answer>& buttons)
{
    auto box = std::make_unique<QMessageBox>(QApplication::activeWindow());
    box->setWindowTitle(QApplication::applicationDisplayName());
    // Left to detect the format itself, Qt could render a text holding tags as HTML instead of
    // showing it literally.
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    const QList<Answer> answers = buttons.isEmpty() ? QList<Answer> { Answer::Ok } : buttons;
    for (Answer a : answers)
        box->addButton(standardButton(a));
    box->setDefaultButton(standardButton(answers.first()));
    // Cancel is tried before No: with Yes, No and Cancel offered, Escape gives Cancel.
    for (Answer escape : { Answer::Cancel, Answer::No }) {
        if (answers.contains(escape)) {
            box->setEscapeButton(box->button(standardButton(escape)));
            break;
        }
    }
    if (answers.size() == 1)
        box->setEscapeButton(box->button(standardButton(answers.first())));
    return box;
}

QMessageBox::StandardButton MessageBoxNotifier::standardButton(Answer answer)
{
    switch (answer) {
    case Answer::Ok:
        return QMessageBox::Ok;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Save:
        return QMessageBox::Save;
    case Answer::DontSave:
        return QMessageBox::Discard;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

Notifier::Answer MessageBoxNotifier::answerFor(
    const QMessageBox& box, const QAbstractButton* clicked, const QList<Answer>& buttons)
{
    for (Answer a : buttons) {
        if (clicked && box.button(standardButton(a)) == clicked)
            return a;
    }
    // A null button also ends here; for an empty list, Ok matches the single button that
    // createBox() adds.
    return buttons.isEmpty() ? Answer::Ok : buttons.first();
}

void MessageBoxNotifier::message(const QString& text)
{
    auto box = createBox(text, { Answer::Ok });
    box->exec();
}

Notifier::Answer MessageBoxNotifier::ask(const QString& text, const QList<Answer>& buttons)
{
    auto box = createBox(text, buttons);
    box->exec();
    return answerFor(*box, box->clickedButton(), buttons);
}

#pragma once

#include <QMessageBox>

#include <memory>

#include "platform/Notifier.h"

/**
 * The windows' Notifier: every message is a modal box holding the exact text, with one OK button; a question is a
 * modal box with the asked buttons, the first being the default. Escape gives Cancel (or No) when it is offered.
 */
class MessageBoxNotifier : public Notifier {
public:
    void message(const QString& text) override;
    Answer ask(const QString& text, const QList<Answer>& buttons) override;

    // The box that message() and ask() show, before it is shown (tests look at it without a modal loop).
    static std::unique_ptr<QMessageBox> createBox(const QString& text, const QList<Answer>& buttons);
    // The answer of a button of such a box; the box's first answer when the button is none of them.
    static Answer answerFor(const QMessageBox& box, const QAbstractButton* clicked, const QList<Answer>& buttons);
    static QMessageBox::StandardButton standardButton(Answer answer);
};

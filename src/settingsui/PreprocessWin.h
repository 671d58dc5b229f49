#pragma once

#include "widgets/SettingsWindow.h"

class QComboBox;
class QPlainTextEdit;

/**
 * "Preprocessing Text": the text that the generators write before the first tag of the pages they make (a PHP
 * login, PHP error reporting, ...), with two ready-made snippets that Insert puts in place of the selection.
 * Opening writes nothing; Save stores the text as typed when it was changed; Close and the close box discard.
 */
class PreprocessWin : public SettingsWindow {
    Q_OBJECT

public:
    PreprocessWin();

    QComboBox* InsertPop;
    QPlainTextEdit* fpreprocessingText;

    void insertbutton_Action();
};

PreprocessWin& preprocessWin();
PreprocessWin* preprocessWinIfOpen();

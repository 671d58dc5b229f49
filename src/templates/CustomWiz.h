#pragma once

#include <QDialog>

#include <array>
#include <functional>

class EditSelectAllTextArea;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace ctl {
class CanvasControl;
class ControlAnchors;
}

/**
 * "Custom Template Wizard": turns any HTML page into a page template. Select loads a file's text; the six tag labels
 * drag their placeholder comments into it; "Create Template" checks the text and saves it as a template file;
 * "Create, and Use Template" also makes the saved file the current page template. One window at a time.
 */
class CustomWiz : public QDialog {
    Q_OBJECT

public:
    CustomWiz();

    // The tag labels in page order: QTitle, QHead, Qbody, QHeader, QTable, QFooter.
    std::array<ctl::CanvasControl*, 6> tagLabels {};
    EditSelectAllTextArea* EditField1 = nullptr;
    QLabel* StaticText7 = nullptr;
    QPushButton* OpenButton = nullptr;
    QPushButton* VCUButton = nullptr;
    QPushButton* CancelButton1 = nullptr;
    QLineEdit* EditField2 = nullptr;
    QLabel* HiddenText = nullptr;
    QPushButton* VCButton = nullptr;
    QLabel* Step2text = nullptr;

    QString filename; // the opened file's name without its HTML-type extensions
    bool failedtoValidateCustom = false;

    void OpenButton_Action();
    void VCButton_Action() { LoadCustom1(); }
    void VCUButton_Action() { LoadCustom2(); }
    void CancelButton1_Action() { close(); }
    void CheckCustom(const QString& text);
    void LoadCustom1();
    void LoadCustom2();
    // A press on tag label `tag` (0 to 5): with no text loaded, asks for a file; else drags the placeholder.
    void tagLabelPressed(int tag);

    // The placeholder each tag label drags, and its hover help.
    static QString placeholder(int tag);
    static QString tagHelp(int tag);
    // The name of an opened file without ".html", ".htm", ".shtml", ".asp" and ".php" (letter case ignored).
    static QString baseName(const QString& fileName);

    // Runs a drag of `text` from `source`; the program starts a real drag, tests install their own.
    using DragRunner = std::function<void(QWidget* source, const QString& text)>;
    static void setDragRunner(DragRunner runner);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Checks and writes the template; the path written, or "" when it was refused, cancelled or failed.
    QString saveTemplate();
    // The template text exactly as the field holds it (only the line breaks between its lines become line feeds).
    QString templateText() const;

    ctl::ControlAnchors* m_anchors = nullptr;
};

CustomWiz& customWiz();
void showCustomWiz();

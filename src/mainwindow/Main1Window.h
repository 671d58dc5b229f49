#pragma once

#include "project/Main1.h"
#include "widgets/ControlTable.h"

#include <QWidget>

#include <array>

class EditNumField;
class EditSelectAllField;
class EditSelectAllTextArea;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;

/**
 * The widgets of the hidden product window, made from its layout table when the window's state (Main1) is made
 * and ended with it. It is never shown. Every widget shows the state: the state's routines tell the window to
 * show it again, and what is typed, ticked or chosen goes straight into it. The cost and shipping fields of a
 * common option row are enabled exactly while the row's box is ticked.
 */
class Main1Window : public QWidget, public Main1View {
    Q_OBJECT

public:
    explicit Main1Window(Main1& state);
    ~Main1Window() override;

    void showState() override;
    void dispose() override;

    // A control by its name, and a member of a control array by its name and index; nullptr for none.
    QWidget* control(const QString& name, int index = -1) const;
    // The number of controls the layout made.
    int controlCount() const { return int(m_controls.byKey.size()); }

    QTreeWidget* OrderBox = nullptr;
    QTabWidget* TabPanel1 = nullptr;
    ctl::CanvasControl* PCanvas = nullptr;
    QComboBox* fSpanPop = nullptr;
    EditSelectAllField* NameField = nullptr;
    EditSelectAllField* SDescField = nullptr;
    EditSelectAllTextArea* descField = nullptr;
    QLabel* PathText = nullptr;
    QLabel* SizeText = nullptr;
    QLabel* HeightText = nullptr;
    QLabel* WidthText = nullptr;
    std::array<QAbstractButton*, 4> rotationButtons {}; // Bevel0, Bevel90, Bevel180, Bevel270
    std::array<QCheckBox*, 30> OptionBox {};
    std::array<EditSelectAllField*, 30> OptionField {};
    std::array<EditNumField*, 30> CostField {};
    std::array<EditNumField*, 30> shipField {};
    std::array<QCheckBox*, 6> iOptionBox {};
    std::array<EditSelectAllField*, 6> iOptionField {};
    std::array<EditNumField*, 6> iCostField {};
    std::array<EditNumField*, 6> ishipField {};
    std::array<QAbstractButton*, 6> BevelButton {}; // BevelButton1 .. BevelButton6
    QPushButton* GiveAllButton = nullptr;
    QPushButton* SaveButton1 = nullptr;
    QPushButton* cancelButton1 = nullptr;
    QPushButton* AddTextButton = nullptr;

    // Shows the shipping column of the common rows (three headings, 30 fields) exactly while each product has
    // its own shipping cost.
    void Event_Activate();
    // The product list follows the window's size: 70 narrower and 445 lower.
    void Event_Resized();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetupBindings();
    void fitListColumns();
    void connectControls();
    // Runs `step` on the state unless the window has ended or is showing the state.
    template <class F> void toState(F&& step);

    Main1* m_state;
    ctl::Controls m_controls;
    bool m_showing = false;
    QSize m_sizeSeen;
    QString m_focusShown;
};

// Makes every new hidden product window with its widgets, and ends the window when the application quits.
void installMain1Window();
// The widgets of the hidden product window, made with it (main1() makes both); nullptr while none are installed.
Main1Window* main1Window();

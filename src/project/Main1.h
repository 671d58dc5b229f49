#pragma once

#include "model/Prefs.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <array>
#include <functional>

/**
 * A list of product rows with one selected row (-1 for none), as the hidden product window keeps its mirror of
 * the product list. Every change of the selection made by code calls the change hook, also one the hook makes
 * itself; selecting the selected row or a row the list does not have is no change.
 */
class ProductRowList {
public:
    int ListCount() const { return int(m_rows.size()); }
    const QList<ProductRow>& rows() const { return m_rows; }
    // Cell `column` of row `row`; "" for a cell the list does not have.
    QString Cell(int row, int column) const;
    void AddRow(const ProductRow& row);
    // Deletes every row; a selection that was there is cleared (a change).
    void DeleteAllRows();

    int ListIndex() const { return m_selected; }
    void setListIndex(int row);

    std::function<void()> onChange;

private:
    QList<ProductRow> m_rows;
    int m_selected = -1;
};

/**
 * The hidden product window: the home of the folder import. It is never shown. It keeps its own mirror of the
 * product list (`OrderBox`, one row per product), the option boxes and cost fields of the shared option rows,
 * the fields and preview of one product (`lb`) and the four rotation buttons. Its state is plain data; the
 * product lists of `prefs` are the one source it reads and the folder import writes.
 *
 * Reached through main1(); closeMain1() ends the instance and the next use makes a fresh one.
 */
class Main1 {
public:
    Main1();
    Main1(const Main1&) = delete;
    Main1& operator=(const Main1&) = delete;

    // The preview canvas: its size and the picture it shows (null for none); redraws counts the redraws asked.
    struct Canvas {
        QSize size { 215, 185 };
        QImage backdrop;
        int redraws = 0;
    };

    int lb = 0;
    QString incoming; // the folder of the next import: absolute path, "" for none

    ProductRowList OrderBox;
    std::array<bool, 30> OptionBox {};
    std::array<QString, 30> CostField;

    QString NameField;
    QString SDescField;
    QString descField;
    QString HeightText;
    QString WidthText;
    QString PathText;
    QString SizeText;
    QString focusedField; // the field that code last gave the focus to
    Canvas PCanvas;
    bool Bevel0 = false;
    bool Bevel90 = false;
    bool Bevel180 = false;
    bool Bevel270 = false;
    bool Visible = false;

    // Appends one product for each image file directly inside `incoming` (see folderImportItems), then refills
    // the mirror, selects row 0 and shows product 0. Returns the number of products appended. A folder that is
    // not there adds nothing and says nothing; an empty product list afterwards shows the "No images" message.
    int LoadFolder();
    // The same for `folder`, which becomes `incoming`.
    int LoadFolder(const QString& folder);

    // Refills the mirror from the product lists; no row is selected afterwards.
    void ReBuildOrderBox();
    // Shows product `lb` in the fields and the preview, turned by its rotation.
    void GetInfo();
    // Puts the preview and the rotation buttons in step with the rotation of product `index`.
    void SetRotation2(int index);
    // The mirror's selection guard: an empty selection or one past the last product goes back to row `lb`.
    void OrderBox_Change();

    // Hide: the window is never shown, so nothing changes.
    void Hide() { Visible = false; }

    // The option flags of imported products: one "0"/"1" per option box 0..19.
    QString importOptionFlags() const;
};

// The hidden product window, made on first use.
Main1& main1();
// Ends the hidden product window; the next main1() makes a fresh one.
void closeMain1();

// The size of the hidden window's preview of a picture of `picture` at the thumbnail height `thumbHeight`: a
// picture wider than 200 and lower than 120 is shown 200 wide; otherwise at the thumbnail height, never above the
// picture's own height nor above 130; the other side in proportion, fractions dropped; never less than 1 pixel.
QSize main1PreviewSize(const QSize& picture, int thumbHeight);

// The picture the preview window shows for a product picture on a screen `screenWidth` wide: a picture wider than
// three quarters of the screen is scaled smoothly to that width, its height in proportion; others are unchanged.
QImage previewWindowPicture(const QImage& picture, int screenWidth);

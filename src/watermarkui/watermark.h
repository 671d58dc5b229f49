#pragma once

#include "model/FrameVars.h"
#include "model/WaterVars.h"
#include "widgets/SettingsWindow.h"

#include <QImage>
#include <QPoint>

#include <array>

class ColourSwatch;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QToolButton;

namespace ctl {
class CanvasControl;
}

// The watermark and frame settings as values: what the editor shows when it opens and what its Save stores.
using WatermarkSettings = WaterVarsModule;
using FrameSettings = FrameVarsModule;

/**
 * "WaterMark Configuration", the watermark editor: two text marks, an image mark, four border bands, a picture
 * frame and the file dates and comment that the site build puts on watermarked pictures, with a live preview.
 *
 * It works on the values in its controls: opening copies WaterVars and FrameVars into them and writes nothing;
 * the preview draws the controls' values with the build's own renderer on a picture of the canvas's colour and
 * touches no module; Save copies the controls back (the frame image chosen here included); Cancel, Ctrl+W and
 * the close box drop every edit. One window at a time, gone when closed.
 */
class watermark : public SettingsWindow {
    Q_OBJECT

public:
    explicit watermark(QWidget* parent = nullptr);
    ~watermark() override;

    // The open editor, or a new one from the stored settings; shown and brought to the front.
    static watermark& showWindow();
    static watermark* ifOpen();

    // ---- settings transfer
    // Copies the settings into the controls, then lays out the mode, and draws the preview once.
    void LoadControls(const WatermarkSettings& water, const FrameSettings& frame);
    // Copies every control into the settings with the conversions of the transfer (settings that no control
    // shows keep the values they have in `water` and `frame`).
    void SaveAllControls(WatermarkSettings& water, FrameSettings& frame) const;

    // ---- the preview
    // Draws the preview at once on a new picture of the canvas's size and colour (smaller by the frame when one is
    // shown) and writes the positions of the marks into the six position fields.
    void updatecanvas();
    // Asks for a preview; changes that come together are drawn once, when the program is next idle.
    void requestRedraw();
    // The controls' watermark drawn by the build's renderer on `picture`, as the preview draws it.
    QImage renderOn(const QImage& picture) const;
    // The colour controls of the texts follow the drawing mode, and so do the level captions.
    void updateControls();
    // Lists the saved watermark setups in WatermarkListPop.
    void LoadWatermarkFiles();

    // ---- handlers that do more than redraw
    void CancelButton1_Action();
    void SaveButton1_Action();
    void CanvasColorButton_Action();
    void RadioButton3_Action();
    void RadioButton4_Action();
    void PushButton6_Action(); // "..." of text 1
    void PushButton7_Action(); // "..." of text 2
    void CopyrightButton1_Action();
    void BevelButton1_Action();
    void ColorButton_Action();
    void ColorButton2_Action();
    void RectangleBevel1_MouseUp();
    void RectangleBevel2_MouseUp();
    void Slider1_ValueChanged();
    void Slider2_ValueChanged();
    void Slider3_ValueChanged();
    void Slider4_ValueChanged();
    void FontsPop_Open();
    void FontsPop2_Open();
    void PushButton1_Action(); // band colours: top, left, right, bottom
    void PushButton2_Action();
    void PushButton3_Action();
    void PushButton4_Action();
    void imgSelectButton_Action();
    void PushButton5_Action(); // Remove the image mark
    void PushButton8_Action(); // Calendar of the created date
    void PushButton9_Action(); // Calendar of the modified date
    void ShowFrameBox_Action();
    void BorderColorButton_Action();
    void MatteColorButton1_Action();
    void singleImageButton_Action();
    void SingleImagePopup_Open();
    void SingleImagePopup_Change();
    void Event_Resized();

    // ---- window state
    QImage TempPic; // what the preview shows
    QImage iWipicture; // the image mark being edited
    bool WindowOpening = false; // true while LoadControls fills the controls

    // ---- controls
    std::array<QGroupBox*, 7> GroupBoxx {};
    std::array<QLabel*, 25> StaticTextx {};
    std::array<QLabel*, 4> framestatic {};
    std::array<QRadioButton*, 2> FrameTypeRadio {};
    QTabWidget* TabPanel1 = nullptr;
    ctl::CanvasControl* Canvas1 = nullptr;
    QCheckBox* CustomBox1 = nullptr;
    QLabel* StaticText11 = nullptr;
    QLineEdit* Text1X = nullptr;
    QLabel* StaticText12 = nullptr;
    QLineEdit* Text1Y = nullptr;
    QCheckBox* CustomCanvas = nullptr;
    QLabel* StaticText1 = nullptr;
    QLineEdit* CanvasX = nullptr;
    QLabel* StaticText3 = nullptr;
    QLineEdit* CanvasY = nullptr;
    QCheckBox* CustomBox2 = nullptr;
    QLabel* StaticText13 = nullptr;
    QLineEdit* Text2X = nullptr;
    QLabel* StaticText14 = nullptr;
    QLineEdit* Text2Y = nullptr;
    ColourSwatch* Rectangle3 = nullptr;
    QLabel* StaticText15 = nullptr;
    QPushButton* CanvasColorButton = nullptr;
    QPushButton* CancelButton1 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QPushButton* SaveButton1 = nullptr;
    QComboBox* WatermarkListPop = nullptr;
    // text 1 and text 2
    QLineEdit* WaterField = nullptr;
    QLineEdit* WaterField2 = nullptr;
    QPushButton* PushButton6 = nullptr;
    QPushButton* PushButton7 = nullptr;
    QComboBox* PopupMenu1 = nullptr;
    QComboBox* PopupMenu2 = nullptr;
    QComboBox* FontsPop = nullptr;
    QComboBox* FontsPop2 = nullptr;
    QComboBox* SizePop = nullptr;
    QComboBox* SizePop2 = nullptr;
    QToolButton* BoldBox = nullptr;
    QToolButton* ItalicBox = nullptr;
    QToolButton* UnderlineBox = nullptr;
    QToolButton* BoldBox2 = nullptr;
    QToolButton* ItalicBox2 = nullptr;
    QToolButton* UnderlineBox2 = nullptr;
    ColourSwatch* Rectangle1 = nullptr;
    ColourSwatch* Rectangle2 = nullptr;
    QPushButton* ColorButton = nullptr;
    QPushButton* ColorButton2 = nullptr;
    QToolButton* CopyrightButton1 = nullptr;
    QToolButton* BevelButton1 = nullptr;
    QSlider* Slider1 = nullptr;
    QSlider* Slider2 = nullptr;
    QLineEdit* RotationText = nullptr;
    QLineEdit* RotationText2 = nullptr;
    QLabel* TransTextField = nullptr;
    QLabel* TransText2Field = nullptr;
    QSlider* Slider3 = nullptr;
    QSlider* Slider4 = nullptr;
    QLineEdit* TransField = nullptr;
    QLineEdit* TransField2 = nullptr;
    QCheckBox* w1TileBox = nullptr;
    QCheckBox* w2TileBox = nullptr;
    QComboBox* ScalePop1 = nullptr;
    QComboBox* ScalePop2 = nullptr;
    QComboBox* w1specialPop = nullptr;
    QComboBox* w2specialPop = nullptr;
    ColourSwatch* RectangleBevel1 = nullptr;
    ColourSwatch* RectangleBevel2 = nullptr;
    // "Image 1"
    QPushButton* imgSelectButton = nullptr;
    ctl::CanvasControl* Canvas2 = nullptr;
    QComboBox* ImgPosPop = nullptr;
    QCheckBox* CustomBox3 = nullptr;
    QLabel* StaticText29 = nullptr;
    QLineEdit* Text3X = nullptr;
    QLabel* StaticText30 = nullptr;
    QLineEdit* Text3Y = nullptr;
    QLineEdit* wiPathText = nullptr;
    QCheckBox* ImgScale = nullptr;
    QComboBox* ImgScalePop = nullptr;
    QCheckBox* wiTileBox = nullptr;
    QPushButton* PushButton5 = nullptr;
    // "Image Borders"
    QCheckBox* BorderTopBox = nullptr;
    QCheckBox* BorderLeftBox = nullptr;
    QCheckBox* BorderRightBox = nullptr;
    QCheckBox* BorderBottomBox = nullptr;
    ColourSwatch* BorderTopColorBox = nullptr;
    ColourSwatch* BorderLeftColorBox = nullptr;
    ColourSwatch* BorderRightColorBox = nullptr;
    ColourSwatch* BorderBottomColorBox = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QPushButton* PushButton3 = nullptr;
    QPushButton* PushButton4 = nullptr;
    QLineEdit* BorderTopHeighttext = nullptr;
    QLineEdit* BorderLeftHeighttext = nullptr;
    QLineEdit* BorderRightHeighttext = nullptr;
    QLineEdit* BorderBottomHeighttext = nullptr;
    // "Frames"
    QCheckBox* ShowFrameBox = nullptr;
    ColourSwatch* borderRect = nullptr;
    QPushButton* BorderColorButton = nullptr;
    QSlider* bWidthSlider1 = nullptr;
    QLabel* bWidthSliderText = nullptr;
    QSlider* MatteWidthSlider11 = nullptr;
    QLabel* MatteWidthSliderText = nullptr;
    ColourSwatch* MatteFillRect = nullptr;
    QPushButton* MatteColorButton1 = nullptr;
    QSlider* bTransSlider = nullptr;
    QLabel* bTransSliderText = nullptr;
    QComboBox* SingleImagePopup = nullptr;
    QPushButton* singleImageButton = nullptr;
    QGroupBox* frameGroupbox = nullptr;
    QRadioButton* singleImageScaleRadio1 = nullptr;
    QRadioButton* singleImageTileRadio1 = nullptr;
    // "nonvisual"
    QLabel* StaticText16 = nullptr;
    QCheckBox* fNonvisual_only = nullptr;
    QCheckBox* fNonvisual_createdbox = nullptr;
    QLineEdit* fNonvisual_created = nullptr;
    QPushButton* PushButton8 = nullptr;
    QCheckBox* fNonvisual_modifiedbox = nullptr;
    QLineEdit* fNonvisual_modified = nullptr;
    QPushButton* PushButton9 = nullptr;
    QCheckBox* fNonvisual_commentsbox = nullptr;
    QPlainTextEdit* fNonvisual_comments = nullptr;
    QLabel* fNonvisual_commentsTextextra = nullptr;
    // "Tips"
    QLabel* StaticText2 = nullptr;

signals:
    // A preview has been drawn.
    void previewDrawn();

protected:
    std::optional<settings::Refusal> checkSave() override;
    void storeSettings() override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Event_Open();
    void redrawUnlessOpening();
    // A slider paired with a number field: the field's number plus the offset sets the slider.
    void fieldToSlider(QLineEdit* field, QSlider* slider, int offset);
    void sliderToField(QSlider* slider, QLineEdit* field, int offset);
    void chooseColour(ColourSwatch* swatch, const QColor& start);
    void checkDateField(QLineEdit* field, const QString& message);
    void fillFromCalendar(QLineEdit* field);
    void appendCopyright(QLineEdit* field);
    void editText(QLineEdit* field);
    // The settings the preview draws: the stored ones with the controls' values over them.
    void previewSettings(WatermarkSettings& water, FrameSettings& frame) const;

    QImage m_frameImage; // the frame image chosen here, stored by Save
    QString m_frameImagePath;
    // Where the last preview put the two texts and the image mark (the renderer's starting positions).
    QPoint m_anchor1, m_anchor2, m_markTopLeft;
    // The settings as they stood when the window opened, what the controls showed then, and what Save stores.
    WatermarkSettings m_loadedWater, m_shownWater, m_pendingWater;
    FrameSettings m_loadedFrame, m_shownFrame, m_pendingFrame;
    QStringList m_lastMessages;
    QSize m_handledSize;
    bool m_redrawPending = false;
};

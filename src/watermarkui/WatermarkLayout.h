#pragma once

#include "widgets/ControlTable.h"

#include <vector>

/**
 * The layout of the watermark editor window "WaterMark Configuration" as a control table: the intro text, the
 * tab panel with its seven pages ("Text 1", "Text 2", "Image 1", "Image Borders", "Frames", "nonvisual", "Tips"),
 * the preview canvas with the two groups on each side of it, the drawing-mode buttons, Cancel and Save. Places are
 * measured from the window's (or the row's container's) top-left corner at the window's opening size, 600 x 470.
 */
namespace watermarklayout {

inline constexpr int kWidth = 600;
inline constexpr int kHeight = 470;

// Every row of the window, containers before the rows placed in them.
const std::vector<ctl::Row>& rows();

// The controls that ctl makes as Kind::Custom: sliders, the style toggles and the copyright buttons.
QWidget* makeCustom(const ctl::Row& row, QWidget* parent);

// The 28 point sizes of the size lists.
inline constexpr const char* kSizes
    = "2;4;6;8;10;12;14;16;18;20;22;24;28;36;48;60;66;72;80;88;100;120;150;200;250;300;350;"
      "400";

} // namespace watermarklayout

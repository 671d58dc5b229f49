#pragma once

#include "widgets/ControlTable.h"

#include <QList>
#include <QPoint>
#include <QSize>

/**
 * The layout of the site properties window "Format HTML and Cart Options": the controls of the window itself and
 * one control table per page. Places are window pixels of the 800 by 600 window; a page's controls are made on
 * that page's content, whose top-left corner lies at kPageOrigin, and a control placed in a group box is measured
 * in the same frame.
 */
namespace mainlayout {

inline constexpr QSize kWindowSize { 800, 600 };
inline constexpr QPoint kPageOrigin { 147, 35 };
inline constexpr QSize kPageSize { 637, 509 };
inline constexpr int kPageCount = 22;

struct Page {
    int number; // 1 to 22
    const ctl::Row* rows;
    int count;
};

// The controls of the window itself (heading, title band, buttons, the hidden fPopMenu); the category list and the
// page panel are made by the window.
const ctl::Row* frameRows(int& count);
// The pages in page-number order; a page without controls yet has no rows.
const QList<Page>& pages();

} // namespace mainlayout

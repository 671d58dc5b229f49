#pragma once

#include "sitekit/ProjectSettings.h"
#include <QByteArray>
#include <QString>

class QRegularExpression;
struct PageFrame;
struct SiteRun;

/**
 * The page template: an HTML text with six placeholder comments, cut into seven literal segments, and the order in
 * which every page writer joins those segments with its own pieces.
 */
namespace PageTemplate {

// The first body start tag of a text and the rest of its line ("<body.*>", letter case ignored, greedy, not past a
// line end of any form).
const QRegularExpression& bodyTagPattern();

// The built-in template (HTML 4.0 Transitional, a carriage return after each line).
QString builtIn();

// The seven segments of a cut, by the prefs member each one goes to.
struct Segments {
    QString body1; // up to the title placeholder
    QString body7; // title to head placeholder
    QString body2; // head to body placeholder
    QString body3; // body to header placeholder
    QString body4; // header to table placeholder
    QString body5; // table to footer placeholder
    QString body6; // the rest
};

// Cuts a template at its six placeholders ("<!--" + tag word + anything + "-->", tag words in the order Title,
// Head, Body, Header, Table, Footer, letter case ignored). A placeholder that is not found gives an empty segment
// and leaves the rest of the text to the next one.
Segments cut(const QString& text);
// A template is accepted unless its cut leaves nothing before the title placeholder and nothing between the head
// and body placeholders.
bool accepts(const Segments& segments);
// A template file's text: UTF-8 when it is valid UTF-8, else Windows-1252 (decodeForeignText).
QString decodeText(const QByteArray& bytes);
// Stores a cut into a page frame's body1..body7.
void store(PageFrame& frame, const Segments& segments);
// The nine-line message shown for a template that lacks its placeholders.
QString missingPlaceholdersMessage();

// One page's own pieces; the segments, head block, wrappers and logo bar come from the run's frame.
struct Frame {
    QString title; // the title slot
    QString beforeHead; // scripts that stand before the head block (the search page)
    bool cssLink = true; // link the site style sheet
    QString scripts; // the page's script block, after the style-sheet link
    QString bodyTag; // the body start tag
    QString bodyStart; // what the body shows first (the notice for browsers without scripts)
    QString content; // the table slot
    int depth = 0; // folders between the page and the output folder (0 or 1)
    bool trimPieces = false; // trim body1, body7, the head block, the scripts, body2 and the body tag
    QString serverCode; // server code that must run first, right after the pre-processing text
    bool preprocessing
        = true; // begin with run.project().shoppingcart.PreprocessingText (an order script's code comes first)
    bool phpPage = false; // PHP runs the page: the template's and the merchant's markup can open no PHP block
};

// A merchant's text (a title, a name, a description) on a page named with the project's page suffix. Its markup
// stays, but where the suffix has the server run the page, nothing in it can become the server's code: on a PHP page
// every "<?" is echoed instead of opening PHP code; on an ASP page "<%" is written "&lt;%" and "runat" in a way no
// server script takes, and on ASP and server-side include pages a "<!--#" directive becomes a plain comment. A
// browser shows the text as on an HTML page, where it is returned unchanged.
QString siteText(const SiteRun& run, const QString& text);
// The same for a page named with suffix (".php", ".asp"...), whatever the project's page suffix.
QString siteText(const QString& text, const QString& suffix);

// The whole page, assembled in the fixed order every page writer follows; lines end with App.KCr.
QString assemble(const SiteRun& run, const Frame& frame);
// What the whole page holds before frame.content and after it, for a page too large to be joined only to be
// written.
struct Around {
    QString before;
    QString after;
};
Around assembleAround(const SiteRun& run, const Frame& frame);

// The notice that a browser without scripts shows: it opens the body, since text in the head is no head content.
QString javaScriptNotice();

// The script element that loads an include script ("above.js" or "below.js") from a page `depth` folders down.
QString includeScript(const QString& file, int depth);

} // namespace PageTemplate

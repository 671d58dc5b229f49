#pragma once

#include <QCursor>
#include <QImage>
#include <QString>

/**
 * The pictures, the link cursor and the ECHO class text built into the program. Each accessor reads its item on
 * first use, gives a picture its transparency, and hands the same picture to every later caller; a picture that
 * is missing gives a null image and is looked for again at the next call. The pictures live at
 * ":/pictures/<name>.png", the text at ":/site/orderscripts/echophp.class".
 */

// PayPal button previews
QImage viewcart();
QImage viewcart02();
QImage scbut01();
QImage scbut02();
QImage scbut03();
QImage xclickbut22();
// Check mark, setup assistant, product-list arrows
QImage MISCcheck();
QImage assit();
QImage leftAssit();
QImage rightAssit();
QImage NAVup();
QImage NAVright();
QImage NAVleft();
QImage NAVdown();
QImage NAVdelete();
// Page logos and template-wizard tags
QImage wcreated();
QImage Wizbody();
QImage Wizfooter();
QImage Wizhead();
QImage Wizheader();
QImage Wiztable();
QImage Wiztitle();
QImage wcreated3();
QImage EditionLogo();
// Toolbar icons and their mask pictures
QImage Baradvanced();
QImage Baradvanced1();
QImage Barfolder1();
QImage Barfolder11();
QImage Barhelp();
QImage Barhelp1();
QImage Barpage();
QImage Barpage1();
QImage Barsave();
QImage Barsave1();
QImage BARjs();
QImage MISCmail();

// The pointer shown over clickable links.
QCursor WebCursor();

// True while the named picture is held.
bool builtInResourceHeld(const QString& name);
// Drops every held item; the program calls it once after the event loop has returned.
void releaseBuiltInResources();

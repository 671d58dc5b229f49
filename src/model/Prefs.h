#pragma once

#include "model/Product.h"
#include "model/Roll.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>

/**
 * The in-memory project: the product list, the product groups, the checkout field switches and every scalar
 * setting. Windows copy values in and out, the project file code saves and loads it, the site build reads it.
 * Only the GUI thread touches it.
 *
 * Members keep the names the rest of the program uses for them (`prefs.StartNUmber`, for one), whatever
 * their spelling. File items are held as absolute paths ("" for none); pictures as QImage (null for none).
 */
struct Prefs {
    // The products, in the order the project file and the pages list them.
    QList<Product> products;

    // Product groups of the open project (filled by the project file code).
    QList<Roll> RollList;

    // Checkout field switches: billing fields 0..19, shipping fields 0..8 (index 0 = the whole section).
    std::array<bool, 20> BI {};
    std::array<bool, 9> SI {};

    // Project file and running program
    QString AlbumFile; // file item: absolute path, "" for none
    QString albumname;
    QString albumFilePath;
    QString LastFolderHolder; // file item: absolute path, "" for none
    QImage holdPic;
    bool ShowedMacWarning { false };
    bool fileBox { false };
    bool filebox1 { false };
    QString NewRollDesc;
    bool MissingCosts { false };
    bool noOptionsSelected { false };

    // Output folder, page names and numbering
    QString outputFolder; // stored as "outfield"
    QString defaultOutFolder; // file item: absolute path, "" for none
    QString defaultInFolder; // file item: absolute path, "" for none
    QString FileIndexName;
    QString AfileIndexName;
    QString filesuffix;
    QString indexcreator;
    QString indextype1;
    QString spanpop;
    int NumberAlbumImg { 0 };
    int TypePop { 0 };
    int StartNUmber { 0 };

    // Page template, head and body
    bool BasicBox { false };
    bool CustomBox { false };
    QString CustomPathField;
    QString Basic_Html;
    QString titlefield;
    QString KeywordsField;
    QString DescriptionField;
    QString bodyField;
    bool JSProtect { false };
    QString JSRightClickMsg;

    // Colours and backgrounds
    QString BGColor;
    QString TextPrefColor;
    QString LinkColor;
    QString VLinkColor;
    QString ALinkColor;
    QString TableBG;
    QString TitleBG;
    QString cellbG;
    QString BGIMagePath;
    bool TBBGBox { false };
    bool TitleBGBox { false };

    // Text formatting
    QString Rfr;
    QString Ra;
    QString rft;
    QString Rs;
    bool rb { false };
    bool RI { false };
    bool RU { false };
    QString Hfr;
    QString Ha;
    QString Hft;
    QString Hs;
    bool HB { false };
    bool HI { false };
    bool HU { false };
    QString FFr;
    QString Fa;
    QString FFt;
    QString Fs;
    bool FB { false };
    bool FI { false };
    bool FU { false };
    QString HeaderField;
    QString FooterField;

    // Tables, thumbnails, images and logo
    QString TbBdrPop;
    QString tbBdr;
    QString TmbBdrPop;
    QString TmbAlnPop;
    QString ThumbField;
    bool ImgHeight { false };
    QString ImgHeightSize;
    QString ImgAln;
    QString ImgAlnEnd;
    QString RowPop;
    QString CellAlign;
    QString CellPad;
    QString CellSpace;
    bool cellhw { false };
    QString tmbaln;
    QString tmbAlnEnd;
    int PopMenu { 0 };
    QString LogoPop;
    QString CustomLogoPath;
    QString CustomLogoLink;
    QImage CustomLogoCanvas;
    QString NavFooter;
    bool titleimgBox { false };
    int DescShowPop { 0 };
    QString ProductSpanningText;

    // Captions of the generated pages
    QString title1field;
    QString title2field;
    QString title3field;
    QString title4field;
    QString title5field;
    QString title6field;
    QString TextindexClick;
    QString TextViewCart;
    QString TextViewIndex;
    QString TextCheckout;
    QString TextCheckOutDesc;
    QString TextComments;
    QString TextPrevious;
    QString TextNext;
    QString TextAlbumLink;
    QString TextEventLink;
    QString TextName;
    QString TextShipTotal;
    QString TextTotal;
    QString SalesTitle;
    QString textcartAddtocart;
    QString textcartChange;
    QString textcartdelete;
    QString textcartemptycart;
    QString textcartsubmit;

    // Cart and checkout options
    bool dollarfieldenabled { false };
    QString dollarfieldText;
    QString dollars;
    int PopupMenu1 { 0 };
    bool SalesBox { false };
    QString SalesValue;
    bool Comments { false };
    bool CommentsBox { false };
    bool SISameBI { false };
    int scdesc { 0 };
    QString scdescCustom;
    QString JSVerify;

    // Shipping cost model
    bool NoShip { false };
    bool oneship { false };
    bool SomeShip { false };
    bool indship { false };
    QString Ground;
    QString twoday;
    QString overnight;
    bool GroundBox { false };
    bool twodaybox { false };
    bool overnightBox { false };
    QString S1Text;
    QString S2Text;
    QString S3Text;
    QString M1Text;
    QString M2Text;
    QString M3Text;
    QString M4Text;
    QString M11Text;
    QString M12Text;
    QString M13Text;
    QString M21Text;
    QString M22Text;
    QString M23Text;
    QString M31Text;
    QString M32Text;
    QString M33Text;
    QString M41Text;
    QString M42Text;
    QString M43Text;
    QString M14Text;
    QString M24Text;
    QString M34Text;
    QString M44Text;
    bool zeroshipbox { false };
    QString zeroshiptext;

    // Order processing choice
    int SelectedProcessType { 0 };
    bool BevelNone { false };
    bool BevelPayPal { false };
    bool BevelASPEmail { false };
    bool BevelPHPEmail { false };
    bool BevelPHPprint { false };

    // PayPal
    QString PayEmail;
    QString PayName;
    int PayNamePop { 0 };
    QString PayNumber;
    int PayNumberPop { 0 };
    QString PayimageURL;
    QString PayReturnURL;
    QString PayCancelURL;
    int PayWASelect { 0 };
    QString PayWAField;
    int PayVCSelect { 0 };
    QString PayVCField;
    QString PayWA1;
    QString PayWA2;
    QString PayVC;

    // Order mail
    QString phpto;
    QString phpfrom;
    QString phpsubject;
    QString PHPrefresh;
    bool phpPrint_Unix { false };
    bool phpshow { false };
    int phpformat { 0 };
    QString aspTo;
    QString aspFrom;
    QString aspSubject;
    QString ASPRefresh;
    bool aspShow { false };
    int aspFormat { 0 };
    bool ClientEmail { false };
    QString ClientEmailHeader;
    QString ClientEmailFooter;

    // ---- Conversions shared by the settings files and the generators.
    // Letter code for generated field names: 0..24 "A".."Y", 25..49 "aB".."aZ", from 50 on "b" and capital letters
    // (50 "bA", 75 "bZ", 76 "bBA"). Every code is a distinct run of ASCII letters.
    static QString NumToABC(int n);
    // Link target of a file written into the site: trimmed, the reserved characters, "%", line ends, control
    // characters and everything beyond ASCII percent-encoded (UTF-8), a blank as "%20".
    static QString URLEncode(const QString& s);
    // Full path of a file item as stored: its absolute, cleaned POSIX path (a classic colon path from the Mac is
    // mapped first); "" for none.
    static QString GetFullPath(const QString& item);
    // File name of the own page of product `globalIndex` (counted from 0 over the whole product list).
    // With useImageAsFileName: the product's output image name (see outputImageName) and `filesuffix`;
    // otherwise "p00", the product's number counted from 1, and `filesuffix`.
    QString MakeIndividualPageName(
        const QString& name, int globalIndex, bool useImageAsFileName, const QStringList& allNames = {}) const;

    // ---- Default folders file (per-user data folder).
    void SaveDefaultFolders();
    void SetDefaultFolders();

    // ---- Preview picture transforms: each returns a new picture fitted by fitonscreen, null after a failure
    // (with its message). The picture given is never changed.
    QImage RotateCW(const QImage& p) const;
    QImage rotateCCW(const QImage& p) const;
    QImage FlipVert(const QImage& p) const;
    // Fits a picture into the 215 x 180 preview at the thumbnail height `ThumbField`; smaller pictures come back
    // unchanged. The size of the result is the size the preview takes.
    QImage fitonscreen(const QImage& p) const;
    // The size fitonscreen gives a picture of `size`.
    QSize fitonscreenSize(const QSize& size) const;

    // Restores the values the program starts with: every setting empty/0/false/null, the product list and
    // the product groups empty, the switches off.
    void reset();
};

// The one project of the running program.
extern Prefs prefs;

// The output image name made of a product name without blanks around it: a name without "." gets ".jpg"; a name
// whose last "."-field is jpeg, jpg or jpe (any case) stays; otherwise the last field becomes "jpg". The result is
// one safe file name, shortened (its extension kept) so that it still fits the file system as the product's page
// name and with a number that keeps it unique.
QString outputImageName(const QString& name);
// The output image name of product `index` of `names`, made unique over the list: when earlier products give the
// same name (letter case aside), "_2", "_3" ... goes before the extension ("sunset_2.jpg").
QString uniqueOutputImageName(const QStringList& names, int index);

/*
 * Holds the state behind the product window and carries it to and from the project. LoadFolder
 * appends a folder's pictures to prefs.products and mirrors them as rows in OrderBox; GetInfo and
 * recosts then fill the fields and option pages from one product. Edits stay in these fields until
 * SaveButton1_Action compares them with what was shown and stores only the differences. The index
 * lb names the product in hand, while m_fieldsOf and m_optionsOf tell which product the fields and
 * the pages were really filled from. main1() makes the one shared instance on demand and
 * closeMain1 destroys it.
 */
#include "project/Main1.h"

#include "model/AppModule.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "platform/PathCodec.h"
#include "platform/PictureScaling.h"
#include "project/FactoryDefaults.h"
#include "project/FolderImport.h"
#include "project/ProductText.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>

#include <memory>
#include <stdexcept>

// ---- ProductRowList --------------------------------------------------------------------------------------------

namespace {
// The member each text column shows, in column order; the rotation and own option columns show the file's form.
constexpr std::array<QString Product::*, ProductColumn::Rotation> kTextMembers
    = { &Product::name, &Product::description, &Product::shortDescription, &Product::optionFlags, &Product::imagePath };

// Any column that is neither names nor costs counts as shipping, so callers must have dealt with
// the columns up to Rotation before asking.
productText::OwnColumn ownColumn(int column)
{
    return column == ProductColumn::IndividualText ? productText::OwnColumn::Names
        : column == ProductColumn::IndividualCost  ? productText::OwnColumn::Costs
                                                   : productText::OwnColumn::Shipping;
}
} // namespace

// Columns below Rotation are read straight through the member table; the others are put into text
// at each call. The column must not be negative: at() would throw for it.
QString ProductColumn::text(const Product& product, int column)
{
    if (column < Rotation)
        return product.*kTextMembers.at(size_t(column));
    if (column == Rotation)
        return productText::rotation(product.rotation);
    return productText::ownOptions(product, ownColumn(column));
}

QString ProductRowList::Cell(int row, int column) const
{
    // A place outside the list reads as empty text, so GetInfo can ask for the first cell of an
    // empty list.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= ProductColumn::Count)
        return QString();
    return ProductColumn::text(m_rows.at(row), column);
}

void ProductRowList::AddRow(const Product& row)
{
    m_rows.append(row);
}

// The reverse of ProductColumn::text: the text is turned back into the member behind the column. A
// place outside the list is ignored, and onChange is not called, as the selection stays the same.
void ProductRowList::setCell(int row, int column, const QString& text)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= ProductColumn::Count)
        return;
    Product& product = m_rows[row];
    if (column < ProductColumn::Rotation)
        product.*kTextMembers.at(size_t(column)) = text;
    else if (column == ProductColumn::Rotation)
        product.rotation = productText::rotationFrom(text);
    else
        productText::setOwnOptions(product, ownColumn(column), text);
}

// The rows go before onChange runs. A handler that tries to select a row again, as OrderBox_Change
// does, then finds none and is refused, which ends the exchange.
void ProductRowList::DeleteAllRows()
{
    m_rows.clear();
    if (m_selected != -1) {
        m_selected = -1;
        if (onChange)
            onChange();
    }
}

// The value -1 means no selection. Choosing the row already selected does nothing, and this keeps
// a handler that sets the index from calling itself without end.
void ProductRowList::setListIndex(int row)
{
    if (row < -1 || row >= m_rows.size() || row == m_selected)
        return;
    m_selected = row;
    if (onChange)
        onChange();
}

// ---- sizes -----------------------------------------------------------------------------------------------------

QSize main1PreviewSize(const QSize& picture, int thumbHeight)
{
    const int w = picture.width();
    const int h = picture.height();
    if (w <= 0 || h <= 0)
        return QSize();
    qint64 bh = thumbHeight;
    // The usual case takes the thumbnail's height and the width that follows from it: 800 x 600 at
    // a height of 100 gives 133 x 100.
    qint64 bw = qint64(double(thumbHeight) * w / h);
    // A wide, low picture is sized by its width instead, whatever the thumbnail height: 400 x 100
    // gives 200 x 50.
    if (w > 200 && h < 120) {
        bw = 200;
        bh = 200LL * h / w;
    } else {
        // A picture lower than the thumbnail is not enlarged: 100 x 80 at a height of 150 stays
        // 100 x 80.
        if (h < bh) {
            bh = h;
            bw = w;
        }
        // The preview is at most 130 high. With a thumbnail height of 150, 800 x 600 comes to 173
        // x 130; the width is worked out again from the picture, not from the earlier rounded
        // width.
        if (bh > 130) {
            bh = 130;
            bw = 130LL * w / h;
        }
    }
    // A thin picture, or a thumbnail height of 0, would give an empty preview: keep one pixel each way.
    return QSize(int(std::clamp<qint64>(bw, 1, 100000)), int(std::clamp<qint64>(bh, 1, 100000)));
}

// Limits the width to three quarters of the screen and keeps the proportions: 3000 x 2000 on a
// screen 1600 wide gives 1200 x 800. A narrower picture is not enlarged, and a very flat one keeps
// a height of at least 1.
QSize previewWindowSize(const QSize& picture, int screenWidth)
{
    const int limit = screenWidth * 3 / 4;
    if (picture.isEmpty() || limit <= 0 || picture.width() <= limit)
        return picture;
    return QSize(limit, qMax(1, int(qint64(limit) * picture.height() / picture.width())));
}

QImage previewWindowPicture(const QImage& picture, int screenWidth)
{
    const QSize size = previewWindowSize(picture.size(), screenWidth);
    // A picture that fits is handed back as it is, without a pass through the scaler.
    return size == picture.size() ? picture : smoothScaled(picture, size);
}

// ---- Main1 -----------------------------------------------------------------------------------------------------

namespace {

// The option table of a new project: the factory names, every cost and shipping charge "0".
bool keepsFactoryOptionTable()
{
    // Costs and shipping are compared as text, so a row holding "0.00" already counts as changed.
    // One differing row is enough for the constructor to show the project's own table.
    const std::array<QString, 30>& names = factoryOptionNames();
    for (size_t i = 0; i < 30; ++i) {
        if (shoppingcart.optionTable[i].name != names[i] || shoppingcart.optionTable[i].cost != QLatin1String("0")
            || shoppingcart.optionTable[i].shipping != QLatin1String("0"))
            return false;
    }
    return true;
}

// A cost is a plain number, "0" and "0.00" included; blanks around it do not count.
bool isCost(const QString& text)
{
    // Digits may stand on either side of the point: "5", "5.", ".5" and "5.25" pass, while an
    // empty text, ".", "-5" and "1,50" do not.
    static const QRegularExpression number(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    return number.match(fw::trim(text)).hasMatch();
}

// One value of the own option texts as stored: it can hold no separator, so a run of "`" becomes one and a "`" at
// its end goes (it would join the separator after it).
QString separatorSafe(const QString& value)
{
    static const QRegularExpression run(QStringLiteral("`{2,}"));
    QString out = value;
    // Runs are shortened first, so at most one "`" is left at the end and a single chop is enough:
    // "a```" becomes "a`" and then "a".
    out.replace(run, QStringLiteral("`"));
    if (out.endsWith(QLatin1Char('`')))
        out.chop(1);
    return out;
}

// Empty values are kept, so the list has six entries and each one's place still tells which own
// option it belongs to.
QStringList storedValues(const std::array<QString, 6>& values)
{
    QStringList out;
    for (const QString& v : values)
        out << separatorSafe(v);
    return out;
}

} // namespace

Main1::Main1()
{
    // The zeros of the common rows hold only while the project has the factory table. The own
    // option fields wait for recosts to fill them from a product.
    CostField.fill(QStringLiteral("0"));
    shipField.fill(QStringLiteral("0"));
    iCostField.fill(QStringLiteral("0"));
    ishipField.fill(QStringLiteral("0"));
    // The rows show the project's own option table. While the project keeps the factory table they show the
    // layout's names, which are the same but for a blank; "Save Category" writes back only rows changed here.
    OptionField = layoutOptionNames();
    if (!keepsFactoryOptionTable()) {
        OptionField = shoppingcart.optionColumn(&ShoppingCart::TableOption::name);
        CostField = shoppingcart.optionColumn(&ShoppingCart::TableOption::cost);
        shipField = shoppingcart.optionColumn(&ShoppingCart::TableOption::shipping);
    }
    // These copies are what SaveButton1_Action compares with to find the rows that were edited, so
    // they have to be taken after the fields have their final start values.
    m_shownNames = OptionField;
    m_shownCosts = CostField;
    m_shownShips = shipField;
    // A stored span that is not among the choices is shown as "10". Since m_shownSpan remembers
    // the value shown and not the stored one, saving without touching the field leaves the
    // project's own value alone.
    fSpanPop = spanItems().contains(prefs.spanpop) ? prefs.spanpop : QStringLiteral("10");
    m_shownSpan = fSpanPop;
    // The handler keeps this object's address, so a Main1 must stay where it was made while its
    // list can still call back.
    OrderBox.onChange = [this] { OrderBox_Change(); };
    // The window is made invisible when it opens: it is never seen.
    Hide();
}

Main1::~Main1() = default;

QStringList Main1::spanItems()
{
    return { QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20"),
        QStringLiteral("25"), QStringLiteral("30") };
}

const std::array<QString, 30>& Main1::layoutOptionNames()
{
    static const std::array<QString, 30> names = [] {
        std::array<QString, 30> out = factoryOptionNames();
        // The blank at the end makes this name differ from the factory table's. Edits must
        // therefore be looked for against m_shownNames; a comparison with the project's table
        // would take this row for changed.
        out[6] = QStringLiteral("8 x 10 ");
        return out;
    }();
    return names;
}

void Main1::stateChanged()
{
    // Without a view the state works just the same; there is only nothing to refresh.
    if (m_view)
        m_view->showState();
}

QString Main1::importOptionFlags() const
{
    // One flag per checkout billing switch (0..19): the option rows 20..29 are not read by the import.
    QString flags;
    // The length follows prefs.BI, so the text is shorter than the 36 flags of the option pages.
    // productOptions reads the places that are not there as off.
    for (int i = 0; i < int(prefs.BI.size()); ++i)
        flags += OptionBox[size_t(i)] ? QLatin1Char('1') : QLatin1Char('0');
    return flags;
}

int Main1::LoadFolder(const QString& folder)
{
    incoming = folder;
    return LoadFolder();
}

// Returns how many products were added. After an error part of the way, those already appended
// stay in the project and are counted. A folder without pictures adds nothing, but the rows are
// still rebuilt and the first product selected if the project has others.
int Main1::LoadFolder()
{
    int added = 0;
    try {
        // Tested before anything changes, so a path that is no folder leaves the product list as
        // it was.
        if (incoming.isEmpty() || !QFileInfo(PathCodec::toNative(incoming)).isDir())
            return 0;
        // A list holding a single unnamed product counts as no product; a list with named products after an
        // unnamed first one keeps them all.
        if (prefs.products.size() == 1 && prefs.products.first().name.isEmpty())
            prefs.products.clear();
        const QString flags = importOptionFlags();
        QStringList notText;
        const QList<FolderImportItem> items = folderImportItems(PathCodec::toNative(incoming), App.quick, &notText);
        if (!notText.isEmpty())
            notifier().message(folderImportNotTextMessage(notText));
        // Each product goes into the project and into the mirror, as the two lists are matched row
        // by row elsewhere.
        for (const FolderImportItem& item : items) {
            const Product product = folderImportProduct(item, flags, prefs.fileBox, prefs.filebox1);
            prefs.products.append(product);
            OrderBox.AddRow(product);
            ++added;
        }
        // This asks about the whole project and not about this folder: with earlier products in
        // the list, an import that finds nothing gives no such message.
        if (prefs.products.isEmpty()) {
            notifier().message(QStringLiteral("No images were found in this folder.") + App.KCr
                + QStringLiteral("Please make sure the images have extensions and Choose Again"));
            return 0;
        }
        ReBuildOrderBox();
        // Set before the selection, because the list's change handler falls back on lb and GetInfo
        // shows the product it names.
        lb = 0;
        OrderBox.setListIndex(0);
        GetInfo();
    } catch (...) {
        notifier().message(QStringLiteral("Error in LoadFolder"));
    }
    return added;
}

// Refills the mirror from prefs.products, which is the side that counts here. The selection is
// gone afterwards, so callers choose a row again.
void Main1::ReBuildOrderBox()
{
    try {
        OrderBox.DeleteAllRows();
        for (const Product& product : std::as_const(prefs.products))
            OrderBox.AddRow(product);
    } catch (...) {
        notifier().message(QStringLiteral("Error on RebuildOrderBox"));
    }
    stateChanged();
}

// Shows product lb. The early returns, for an empty list, an index out of range or a picture that
// cannot be read, leave m_fieldsOf alone, so the fields are not taken for those of a product they
// were never filled from.
void Main1::GetInfo()
{
    try {
        if (prefs.products.isEmpty() || prefs.products.first().name.isEmpty() || OrderBox.Cell(0, 0).isEmpty())
            return;
        if (lb < 0 || lb >= prefs.products.size())
            return;
        const QString p = prefs.products.value(lb).imagePath;
        // A path of one blank counts as no picture: the canvas is emptied and only the texts are
        // filled.
        if (p.isEmpty() || p == QLatin1String(" ")) {
            PCanvas.backdrop = QImage();
            descField = prefs.products.value(lb).description;
            SDescField = prefs.products.value(lb).shortDescription;
            NameField = prefs.products.value(lb).name;
            focusedField = QStringLiteral("SDescField");
            m_fieldsOf = lb;
            // The rotation buttons are not set from the product on this path. Remembering
            // whichever is pressed now keeps storeProductInHand from taking an older press for a
            // change to this product.
            m_shownRotation = pressedRotation();
            stateChanged();
            return;
        }
        const int t = fw::valInt(prefs.ThumbField);
        const QString file = PathCodec::toNative(p);
        // The preview's size comes from the picture's header, and no more of the picture is decoded than it shows: a
        // photo of 50 megapixels is never held whole for a preview of a hundred pixels.
        const PictureFile source = PictureFile::probe(file);
        const QSize size = main1PreviewSize(source.upright(), t);
        // A picture without a usable width and height gives an invalid size. It is then not read
        // at all and ends in the message below.
        const QImage picture = size.isValid() ? readPicture(source, size) : QImage();
        if (picture.isNull()) {
            notifier().message(pictureFailure(QStringLiteral("Not a Valid BackGround image file"), source));
            return;
        }
        const QImage scaled = smoothScaled(picture, size);
        if (scaled.isNull())
            throw std::runtime_error("preview not made");
        PCanvas.size = size;
        PCanvas.backdrop = scaled;
        // The preview before any turn is kept here. Every turn starts from it, so it must be in
        // place before SetRotation2 runs.
        prefs.holdPic = scaled;
        descField = prefs.products.value(lb).description;
        SDescField = prefs.products.value(lb).shortDescription;
        NameField = prefs.products.value(lb).name;
        HeightText = QString::number(scaled.height()) + QStringLiteral(" pixels");
        WidthText = QString::number(scaled.width()) + QStringLiteral(" pixels");
        PathText = p;
        // The division is done in whole numbers before the formatting, so the size is rounded down
        // to full units of 1024 bytes: 1536 bytes show as 1.
        SizeText = fw::format(double(QFileInfo(file).size() / 1024), QStringLiteral("#.##")) + QStringLiteral(" k");
        focusedField = QStringLiteral("descField");
        m_fieldsOf = lb;
        SetRotation2(lb);
        // Read after SetRotation2, so that it holds the button really pressed, even if the turn
        // failed and the buttons stayed as they were.
        m_shownRotation = pressedRotation();
    } catch (...) {
        notifier().message(QStringLiteral("An error occurred GetInfo"));
    }
    stateChanged();
}

// Turns the preview to the product's stored rotation and presses the matching button. It relies on
// prefs.holdPic being that product's unturned preview, which GetInfo sets just before the call.
// The button is pressed last, so an exception on the way leaves the buttons unchanged.
void Main1::SetRotation2(int index)
{
    if (index < 0 || index >= prefs.products.size())
        return;
    try {
        const int value = quarterTurns(prefs.products.at(index).rotation);
        const auto press = [this](int down) {
            Bevel0 = down == 0;
            Bevel90 = down == 1;
            Bevel180 = down == 2;
            Bevel270 = down == 3;
        };
        if (value == 0) {
            if (prefs.holdPic.isNull())
                throw std::runtime_error("no held preview");
            // With no turn the backdrop is left as GetInfo set it, and only the canvas size is
            // brought in line.
            PCanvas.size = prefs.holdPic.size();
            press(0);
        } else {
            QImage turned;
            if (value == 1)
                turned = prefs.RotateCW(prefs.holdPic);
            else if (value == 2)
                turned = prefs.FlipVert(prefs.holdPic);
            else
                turned = prefs.rotateCCW(prefs.holdPic);
            // The turning routine sizes the canvas to the picture it returns.
            if (!turned.isNull())
                PCanvas.size = turned.size();
            PCanvas.backdrop = turned;
            ++PCanvas.redraws;
            press(value);
        }
    } catch (...) {
        notifier().message(QStringLiteral("Error in Set Rotation2"));
    }
}

// Keeps the selection on a row that has a product; otherwise it goes back to lb. Setting the index
// may call this again, but the second round asks for the row already selected, or for one the list
// refuses, and stops.
void Main1::OrderBox_Change()
{
    const int r = OrderBox.ListIndex();
    if (r != -1 && r <= prefs.products.size() - 1)
        return;
    OrderBox.setListIndex(lb);
}

// ---- option pages ------------------------------------------------------------------------------------------

Main1::OptionPages Main1::productOptions(int index)
{
    // Gives the pages as recosts would fill them from the product, without touching the fields.
    // storeProductInHand uses the result as the state to compare with.
    OptionPages o;
    const QString flags = prefs.products.value(index).optionFlags;
    // Places 0 to 29 are the common options and 30 to 35 the product's own. A place past the end
    // of the text, or one holding anything but "1", is off.
    for (int n = 0; n < 36; ++n)
        o.flags[size_t(n)] = n < flags.size() && flags.at(n) == QLatin1Char('1');
    const Product product = prefs.products.value(index);
    for (int k = 0; k < 6; ++k) {
        const OwnOption option = product.ownOption(k);
        o.names[size_t(k)] = option.name;
        const QString& cost = option.cost;
        const QString& ship = option.shipping;
        // An empty cost or shipping charge reads as "0", just as the field shows it, so a product
        // without these values does not look edited when it is stored.
        o.costs[size_t(k)] = cost.isEmpty() ? QStringLiteral("0") : cost;
        o.ships[size_t(k)] = ship.isEmpty() ? QStringLiteral("0") : ship;
    }
    return o;
}

// Lays the fields out in the same places as productOptions, so that the two results can be
// compared part by part.
Main1::OptionPages Main1::pagesNow() const
{
    OptionPages o;
    for (size_t i = 0; i < 30; ++i)
        o.flags[i] = OptionBox[i];
    for (size_t k = 0; k < 6; ++k) {
        o.flags[30 + k] = iOptionBox[k];
        o.names[k] = iOptionField[k];
        o.costs[k] = iCostField[k];
        o.ships[k] = ishipField[k];
    }
    return o;
}

void Main1::recosts(int index)
{
    try {
        if (index < 0 || index >= prefs.products.size())
            return;
        const OptionPages o = productOptions(index);
        for (size_t i = 0; i < 30; ++i)
            OptionBox[i] = o.flags[i];
        for (size_t k = 0; k < 6; ++k) {
            iOptionBox[k] = o.flags[30 + k];
            iOptionField[k] = o.names[k];
            iCostField[k] = o.costs[k];
            ishipField[k] = o.ships[k];
        }
        // Set only after all the fields are filled: from here on storeProductInHand may write the
        // pages back to this product.
        m_optionsOf = index;
    } catch (...) {
        notifier().message(QStringLiteral("Error in recosts (re-assigning the costs to products)"));
    }
    stateChanged();
}

// True means that a cost is missing and the caller must stop. Only ticked options are checked,
// common ones first, and the first one without a valid cost is reported, with its page opened and
// its field given the focus. An error during the check counts as nothing missing.
bool Main1::CheckCosts()
{
    try {
        const auto missing = [this](const QString& which, int number, int page, const QString& field) {
            notifier().message(QStringLiteral("Please enter a Cost for all the options") + App.KCr + which
                + QString::number(number) + QStringLiteral(" is missing a cost"));
            TabPanel1 = page;
            focusedField = field;
            stateChanged();
            return true;
        };
        // Ten options share a page. For i = 12 the message names "Option 13", the page is Common +
        // 1 and the field is "CostField(12)": people count from 1, the fields from 0.
        for (int i = 0; i < 30; ++i) {
            if (OptionBox[size_t(i)] && !isCost(CostField[size_t(i)]))
                return missing(
                    QStringLiteral("Option "), i + 1, Common + i / 10, QStringLiteral("CostField(%1)").arg(i));
        }
        for (int k = 0; k < 6; ++k) {
            if (iOptionBox[size_t(k)] && !isCost(iCostField[size_t(k)]))
                return missing(
                    QStringLiteral("Individual Option "), k + 1, Individual, QStringLiteral("iCostField(%1)").arg(k));
        }
    } catch (...) {
        notifier().message(QStringLiteral("Error in CheckCosts"));
    }
    return false;
}

// Switches one page of ten rows. The end is held at row 30, but first must not be negative, as it
// is used as an index unchecked.
void Main1::checkOptionRows(int first, bool on)
{
    for (int i = first; i < first + 10 && i < 30; ++i)
        OptionBox[size_t(i)] = on;
    stateChanged();
}

// Gives the common ticks on the pages to every product at once, directly in the project, so a
// later Cancel does not take them back.
void Main1::GiveAllButton_Action()
{
    try {
        QString flags;
        for (size_t i = 0; i < 30; ++i) {
            if (OptionBox[i])
                CostField[i] = fw::trim(CostField[i]);
            flags += OptionBox[i] ? QLatin1Char('1') : QLatin1Char('0');
        }
        for (int p = 0; p < prefs.products.size(); ++p) {
            // The product's own option flags follow the 30 common ones and stay as they were.
            prefs.products[p].optionFlags = flags + prefs.products.at(p).optionFlags.mid(30);
            // The mirror gets the same text, since updateOrderBox may copy its rows back over the
            // products. A row the mirror does not have is ignored.
            OrderBox.setCell(p, ProductColumn::Options, prefs.products.at(p).optionFlags);
        }
    } catch (...) {
        notifier().message(QStringLiteral("Error applying options to all products"));
    }
    stateChanged();
}

int Main1::pressedRotation() const
{
    // The first pressed button counts, and none pressed means no turn.
    return Bevel0 ? 0 : Bevel90 ? 1 : Bevel180 ? 2 : Bevel270 ? 3 : 0;
}

// Changes only the preview and the buttons. The product gets its new rotation when
// storeProductInHand finds a button other than the one first shown.
void Main1::rotationButton_Action(int code)
{
    static const char* const names[] = { "0", "90", "180", "270" };
    if (code < 0 || code > 3)
        return;
    try {
        if (!PCanvas.backdrop.isNull()) {
            // Each code is a turn of the unturned preview and not of the picture on show, so
            // pressing 90 twice still gives 90.
            const QImage turned = code == 0 ? prefs.holdPic
                : code == 1                 ? prefs.RotateCW(prefs.holdPic)
                : code == 2                 ? prefs.FlipVert(prefs.holdPic)
                                            : prefs.rotateCCW(prefs.holdPic);
            if (!turned.isNull())
                PCanvas.size = turned.size();
            PCanvas.backdrop = turned;
            ++PCanvas.redraws;
        }
        Bevel0 = code == 0;
        Bevel90 = code == 1;
        Bevel180 = code == 2;
        Bevel270 = code == 3;
    } catch (...) {
        notifier().message(QStringLiteral("Error in Bevel ") + QLatin1String(names[code]));
    }
    stateChanged();
}

// Line breaks are taken out with nothing put in their place, so words parted only by a break run
// together. The view is refreshed only if the text really changed.
void Main1::SDescField_LostFocus()
{
    QString text = SDescField;
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    if (text == SDescField)
        return;
    SDescField = text;
    stateChanged();
}

// ---- storing ------------------------------------------------------------------------------------------------

void Main1::storeProductInHand()
{
    const int p = lb;
    if (p < 0 || p >= prefs.products.size())
        return;
    // Only what the pages show of this very product, and only what differs from it, is stored: a page that was
    // never filled from the product, or was left as it was filled, changes nothing.
    if (m_optionsOf == p) {
        // Read once, before the first write, so that all four comparisons are with the product as
        // it was stored.
        const OptionPages was = productOptions(p);
        const OptionPages now = pagesNow();
        if (now.flags != was.flags) {
            QString flags;
            for (bool on : now.flags)
                flags += on ? QLatin1Char('1') : QLatin1Char('0');
            // Once a flag differs, the text is written out to the full 36 places, even if it was
            // shorter; flags beyond those are kept.
            prefs.products[p].optionFlags = flags + prefs.products.at(p).optionFlags.mid(36);
        }
        if (now.names != was.names)
            productText::setOwnOptionValues(prefs.products[p], productText::OwnColumn::Names, storedValues(now.names));
        if (now.costs != was.costs)
            productText::setOwnOptionValues(prefs.products[p], productText::OwnColumn::Costs, storedValues(now.costs));
        if (now.ships != was.ships)
            productText::setOwnOptionValues(
                prefs.products[p], productText::OwnColumn::Shipping, storedValues(now.ships));
    }
    if (m_fieldsOf == p) {
        const int rotation = pressedRotation();
        // Quarter turns as shown are compared, not the stored value, so the product's rotation
        // stays exactly as it is until another button is pressed.
        if (rotation != m_shownRotation)
            prefs.products[p].rotation = rotationOfQuarters(rotation);
        if (SDescField != prefs.products.at(p).shortDescription)
            prefs.products[p].shortDescription = SDescField;
        if (descField != prefs.products.at(p).description)
            prefs.products[p].description = descField;
    }
}

// Checks the costs before anything is written, so a missing cost leaves the project untouched and
// the window open. An error later on also keeps the window open, but what was stored up to then
// stays.
void Main1::SaveButton1_Action()
{
    try {
        if (CheckCosts())
            return;
        if (fSpanPop != m_shownSpan)
            prefs.spanpop = fSpanPop;
        for (size_t i = 0; i < 30; ++i) {
            // Each column is compared by itself: a row with only its cost edited keeps the
            // project's own name and shipping charge.
            if (OptionField[i] != m_shownNames[i])
                shoppingcart.optionTable[i].name = OptionField[i];
            if (CostField[i] != m_shownCosts[i])
                shoppingcart.optionTable[i].cost = fw::trim(CostField[i]);
            if (shipField[i] != m_shownShips[i])
                shoppingcart.optionTable[i].shipping = shipField[i];
        }
        storeProductInHand();
        prefs.NewRollDesc.clear();
    } catch (...) {
        notifier().message(QStringLiteral("An Error in save Roll"));
        return;
    }
    // The products stay where they are: the window only showed them. Closing ends this instance.
    closeMain1();
}

// Drops the edits still in the fields. Whatever LoadFolder, GiveAllButton_Action or updateOrderBox
// has already put into the project stays. Closing destroys the shared instance, so no member may
// be used after the call.
void Main1::cancelButton1_Action()
{
    closeMain1();
}

// Takes the rows of the mirror as the new products and then builds the mirror afresh.
void Main1::updateOrderBox()
{
    try {
        if (prefs.products.isEmpty() || prefs.products.first().name.isEmpty() || CheckCosts())
            return;
        // Rows written back must stand for the products one by one; a mirror that does not is refilled instead.
        if (OrderBox.ListCount() == prefs.products.size()) {
            focusedField.clear();
            // The whole list is replaced, so a change made only to prefs.products since the last
            // rebuild is overwritten here. Code that edits a product directly has to set the
            // matching cell or rebuild the rows.
            prefs.products = OrderBox.rows();
        }
        ReBuildOrderBox();
        // The rebuild has cleared the selection, so the product in hand is selected again.
        OrderBox.setListIndex(lb);
    } catch (...) {
        notifier().message(QStringLiteral(" An Error has occurred UpdateOrderBox"));
    }
    stateChanged();
}

namespace {
// Returns a reference to the holder itself, so that main1() can fill it and closeMain1 can empty
// it.
std::unique_ptr<Main1>& main1Instance()
{
    static std::unique_ptr<Main1> instance;
    return instance;
}

std::function<Main1View*(Main1&)>& viewMaker()
{
    static std::function<Main1View*(Main1&)> maker;
    return maker;
}
} // namespace

// Has to be called before the first main1(): an instance that already exists gets no view
// afterwards. With an empty maker the window's state works without widgets.
void setMain1ViewMaker(std::function<Main1View*(Main1&)> maker)
{
    viewMaker() = std::move(maker);
}

Main1& main1()
{
    auto& instance = main1Instance();
    if (!instance) {
        // Stored in the holder before the view is made, so a maker that calls main1() itself gets
        // this same instance.
        instance = std::make_unique<Main1>();
        // The widgets are made once the state exists, and show it from the start.
        if (viewMaker())
            instance->m_view.reset(viewMaker()(*instance));
    }
    return *instance;
}

// Does nothing when there is no instance. References obtained from main1() end here; the next call
// of it makes a new window state from the project as it then is.
void closeMain1()
{
    // Moved out first, so that a routine asking for main1() while the instance goes makes no second one.
    std::unique_ptr<Main1> ending = std::move(main1Instance());
}

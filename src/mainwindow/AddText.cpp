/*
 * Runs the dialog that adds products to the site: one typed by name, one made from a picture, or a
 * whole folder of pictures. The radio buttons choose a mode through showMode(), which enables the
 * matching chooser or the name field. Choosing a picture stores its path in paths1 and draws the
 * preview, and the two Insert buttons then meet in insert(), which builds the product, adds it to
 * the list and tells the main window to show it. A folder skips that path and goes to the import
 * of Main1. Both ways of adding are refused while a site is being built, because the build reads
 * the same product list.
 */
#include "mainwindow/AddText.h"

#include "mainwindow/MainWindowLink.h"
#include "model/AppModule.h"
#include "model/FileTypes.h"
#include "model/Prefs.h"
#include "platform/Notifier.h"
#include "platform/PathCodec.h"
#include "platform/PictureScaling.h"
#include "project/Main1.h"
#include "project/ProductInsert.h"
#include "widgets/EditSelectAllField.h"
#include "widgets/FileChoosers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <stdexcept>

namespace {

// Holds the current window for addText() and addTextOpen(). The QPointer turns null by itself when
// Qt deletes the window, so it cannot dangle after a close.
QPointer<AddText>& openWindow()
{
    static QPointer<AddText> window;
    return window;
}

// Place and size of each control: left, top, width, height.
struct Geometry {
    // Must equal the object name given in make(), since place() finds the control by it.
    const char* name;
    int left, top, width, height;
};

// The help line takes three lines at its small size, so the rows under it start a little lower; the check boxes
// stand clear of the Insert buttons.
const Geometry kLayout[] = {
    { "TextRadio", 12, 8, 60, 20 },
    { "ImageRadio", 80, 8, 70, 20 },
    { "FolderRadio", 158, 8, 140, 20 },
    { "ImageButton", 302, 8, 115, 20 },
    { "FolderButton", 424, 8, 115, 20 },
    { "StaticTextx0", 12, 34, 100, 20 },
    { "NameField", 124, 34, 409, 20 },
    { "StaticTextx1", 12, 58, 525, 40 },
    { "StaticTextx2", 12, 100, 100, 18 },
    { "DescField", 12, 120, 330, 172 },
    { "GroupBox1", 358, 99, 187, 194 },
    { "PCanvas", 375, 130, 150, 150 },
    { "CloseButton1", 12, 310, 80, 22 },
    { "checkbox1", 104, 298, 220, 18 },
    { "CheckBox2", 104, 318, 220, 18 },
    { "ICButton", 330, 310, 100, 22 },
    { "INButton", 439, 310, 100, 22 },
};

// Runs after the controls exist. A name without a matching child is skipped silently, so a renamed
// control simply keeps its default geometry.
void place(QWidget* parent)
{
    for (const Geometry& g : kLayout) {
        if (QWidget* w = parent->findChild<QWidget*>(QLatin1String(g.name)))
            w->setGeometry(g.left, g.top, g.width, g.height);
    }
}

// Puts the parent last, as the Qt constructors used here expect (text, parent). The parent owns
// the new widget, so there is nothing to delete by hand.
template <class W, class... Args> W* make(QWidget* parent, const char* name, Args&&... args)
{
    W* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// Copies the widget's own font and changes just the size, so family and style follow the window.
QFont smallFont(const QWidget* w)
{
    QFont f = w->font();
    f.setPixelSize(10);
    return f;
}

// Counts as not building when no callback has been set in the link; calling an empty callback
// would throw.
bool siteBeingBuilt()
{
    const MainWindowLink& link = mainWindowLink();
    return link.building && link.building();
}

} // namespace

AddText::AddText()
{
    setObjectName(QStringLiteral("AddText"));
    setWindowTitle(QStringLiteral("Add Text, Image, Folder"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowMaximizeButtonHint);
    // Closing also destroys the window, but through a deferred delete, so member code that calls
    // close() can still finish.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(549, 343);
    QFont system = font();
    system.setPixelSize(13);
    setFont(system);

    TextRadio = make<QRadioButton>(this, "TextRadio", QStringLiteral("Text"));
    ImageRadio = make<QRadioButton>(this, "ImageRadio", QStringLiteral("Image"));
    FolderRadio = make<QRadioButton>(this, "FolderRadio", QStringLiteral("Folder of Images"));
    ImageButton = make<QPushButton>(this, "ImageButton", QStringLiteral("Select Image"));
    FolderButton = make<QPushButton>(this, "FolderButton", QStringLiteral("Select Folder"));
    StaticTextx[0] = make<QLabel>(this, "StaticTextx0", QStringLiteral("Product Name:"));
    NameField = make<EditSelectAllField>(this, "NameField");
    StaticTextx[1] = make<QLabel>(this, "StaticTextx1",
        QStringLiteral("For Text only just enter a product name. Click the Select Folder "
                       "or select image to add an image. The path to the image will be in "
                       "the Product name. Do not change this."));
    StaticTextx[1]->setWordWrap(true);
    StaticTextx[1]->setFont(smallFont(this));
    StaticTextx[2] = make<QLabel>(this, "StaticTextx2", QStringLiteral("Description"));
    DescField = make<EditSelectAllTextArea>(this, "DescField");
    DescField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    GroupBox1 = make<QGroupBox>(this, "GroupBox1", QStringLiteral("Preview"));
    PCanvas = make<QLabel>(this, "PCanvas");
    PCanvas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    CloseButton1 = make<QPushButton>(this, "CloseButton1", QStringLiteral("Close"));
    checkbox1 = make<QCheckBox>(this, "checkbox1", QStringLiteral("File Name in Short Description"));
    checkbox1->setFont(smallFont(this));
    CheckBox2 = make<QCheckBox>(this, "CheckBox2", QStringLiteral("File Name in Long Description"));
    CheckBox2->setFont(smallFont(this));
    ICButton = make<QPushButton>(this, "ICButton", QStringLiteral("Insert - Close"));
    INButton = make<QPushButton>(this, "INButton", QStringLiteral("Insert - Next"));
    place(this);
    // The preview label is a sibling of the group box, not its child, and lies inside its
    // rectangle, so it has to be above it in the stacking order.
    PCanvas->raise();

    // Return presses only the button that a mode makes the default one.
    for (QPushButton* b : { ImageButton, FolderButton, CloseButton1, ICButton, INButton })
        b->setAutoDefault(false);

    // A change of mode fires toggled twice, once for the button going off and once for the one
    // going on; reacting to the latter alone runs showMode() once.
    connect(TextRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            TextRadio_Action();
    });
    connect(ImageRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ImageRadio_Action();
    });
    connect(FolderRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            FolderRadio_Action();
    });
    connect(ImageButton, &QPushButton::clicked, this, &AddText::ImageButton_Action);
    connect(FolderButton, &QPushButton::clicked, this, &AddText::FolderButton_Action);
    connect(CloseButton1, &QPushButton::clicked, this, &AddText::CloseButton1_Action);
    connect(ICButton, &QPushButton::clicked, this, &AddText::ICButton_Action);
    connect(INButton, &QPushButton::clicked, this, &AddText::INButton_Action);

    // Has to follow the connections: it checks the Text button, and the resulting toggled signal
    // is what sets up the first mode.
    Event_Open();
}

AddText::~AddText() = default;

// Marks the window closed at once, as deletion comes later. Without the flag addText() could hand
// out a window about to vanish. A refused close leaves the flag as it was.
void AddText::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    if (event->isAccepted())
        m_closed = true;
}

// accept(), reject() and the Escape key end here. The flag is set before the base call, so that
// code run by the finished signal already gets a new window from addText().
void AddText::done(int result)
{
    m_closed = true;
    QDialog::done(result);
}

// Centres the window on the primary screen and selects text mode. On a 1920 by 1080 screen the 549
// by 343 window goes to 960 - 274 = 686 and 540 - 171 = 369, the halves being rounded down.
void AddText::Event_Open()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move(s.width() / 2 - width() / 2, s.height() / 2 - height() / 2);
    }
    TextRadio->setChecked(true);
}

void AddText::TextRadio_Action()
{
    if (TextRadio->isChecked())
        showMode(nullptr);
}

void AddText::ImageRadio_Action()
{
    if (ImageRadio->isChecked())
        showMode(ImageButton);
}

void AddText::FolderRadio_Action()
{
    if (FolderRadio->isChecked())
        showMode(FolderButton);
}

// With nullptr neither comparison holds, so both choosers go off and the name field comes on. In a
// picture mode the name field is disabled, which is why the focus goes to the description instead.
void AddText::showMode(QPushButton* chooser)
{
    // Text mode takes a typed name; the picture modes take the name from their chooser, the default button.
    ImageButton->setEnabled(chooser == ImageButton);
    FolderButton->setEnabled(chooser == FolderButton);
    NameField->setEnabled(!chooser);
    // Both are cleared first, so that the button of the former mode does not stay the default.
    ImageButton->setDefault(false);
    FolderButton->setDefault(false);
    if (chooser) {
        chooser->setDefault(true);
        DescField->setFocus();
    } else {
        NameField->setFocus();
    }
}

// Returns MIME types separated by semicolons, the form passed to FileTypes::nameFilters() for the
// chooser.
QString AddText::imageKinds()
{
    if (App.quick == 0)
        return QStringLiteral("image/jpeg;image/gif;");
    return QStringLiteral(
        "image/jpeg;image/gif;image/pict;image/png;image/tiff;image/x-bmp;image/ief;image/svg;image/svg-xml;"
        "image/x-fits;image/x-macpaint;image/x-macpict;image/x-pbm;image/x-photoshop;image/x-pgm;image/x-pict;"
        "image/x-png;image/x-xwd;image/x-xpm;image/x-xpixmap;image/x-xbm;image/x-xbitmap;image/x-tiff;"
        "image/x-targa;image/x-sgi;image/x-rgb;image/x-quicktime;image/x-ppm");
}

void AddText::ImageButton_Action()
{
    try {
        // The choosers are the main window's (FileChoosers), so that tests answer them in advance.
        const QString file = fileChoosers().chooseOpenFile(
            QString(), PathCodec::toNative(prefs.defaultInFolder), FileTypes::nameFilters(imageKinds()));
        // An empty answer means the chooser was cancelled; the earlier picture, name and preview
        // stay.
        if (file.isEmpty())
            return;
        ProductName = QFileInfo(file).fileName();
        // Must be set before Getinfo(), which takes the picture from paths1 and not from an
        // argument. insert() reads the same member later.
        paths1 = Prefs::GetFullPath(file);
        NameField->setText(ProductName);
        // Reports its own errors and throws nothing on, so the name and path stay set whether or
        // not a preview could be made.
        Getinfo();
    } catch (...) {
        notifier().message(QStringLiteral("Error in InButton2"));
    }
}

void AddText::Getinfo()
{
    try {
        // The size comes from the header and no more is decoded than the preview shows.
        const PictureFile source = PictureFile::probe(PathCodec::toNative(paths1));
        // Computed from the upright size, so a picture stored on its side gets a preview of the
        // right proportions.
        const QSize size = addTextPreviewSize(source.upright());
        // A file that is no picture, or one without a usable preview size, is not decoded at all;
        // the null image leads to the message below. The former preview then stays in place.
        const QImage picture = source.isPicture() && size.isValid() ? readPicture(source, size) : QImage();
        if (picture.isNull()) {
            notifier().message(QStringLiteral("unable to open picture"));
            return;
        }
        const QImage scaled = smoothScaled(picture, size);
        // Thrown to reach the handler at the end of this method, which gives a different message
        // from that for an unreadable file.
        if (scaled.isNull())
            throw std::runtime_error("preview not made");
        // The label takes the exact size of the picture, replacing the 150 by 150 set by the
        // layout.
        PCanvas->resize(size);
        PCanvas->setPixmap(QPixmap::fromImage(scaled));
    } catch (...) {
        notifier().message(QStringLiteral("An error occurred GetInfo"));
    }
}

void AddText::FolderButton_Action()
{
    if (siteBeingBuilt())
        return; // the build reads the product list; the folder can be imported once it has ended
    try {
        // Starts in the folder used last, or in the default input folder when there is none yet.
        const QString start = !prefs.LastFolderHolder.isEmpty() ? prefs.LastFolderHolder : prefs.defaultInFolder;
        const QString folder = fileChoosers().chooseFolder(
            QStringLiteral("Select the folder of images"), QStringLiteral("Select Folder"), PathCodec::toNative(start));
        if (folder.isEmpty())
            return;
        prefs.LastFolderHolder = Prefs::GetFullPath(folder);
        // The options and the folder go into shared state before LoadFolder(), which takes no
        // arguments.
        prefs.fileBox = checkbox1->isChecked();
        prefs.filebox1 = CheckBox2->isChecked();
        Main1& hidden = main1();
        hidden.incoming = Prefs::GetFullPath(folder);
        hidden.LoadFolder();
        const MainWindowLink& link = mainWindowLink();
        if (link.raise)
            link.raise();
        // Selects the last product in the list: with 12 products the index is 11, and with an
        // empty list it is -1.
        if (link.showProduct)
            link.showProduct(int(prefs.products.size()) - 1);
        close();
    } catch (...) {
        notifier().message(QStringLiteral("Error in InButton2"));
    }
}

void AddText::CloseButton1_Action()
{
    close();
}

void AddText::ICButton_Action()
{
    insert(false);
}

void AddText::INButton_Action()
{
    insert(true);
}

// Common path of both Insert buttons; next tells whether the window stays open for another
// product. The order matters: the product enters the list first, and the index it gets there is
// the one the main window is asked to show.
void AddText::insert(bool next)
{
    if (siteBeingBuilt())
        return; // the build reads the product list; the product can be inserted once it has ended
    try {
        const QString name = NameField->text();
        if (name.isEmpty()) {
            notifier().message(QStringLiteral("Missing Name Field") + App.KCr + QStringLiteral("Please add a name"));
            return;
        }
        // The path is passed in image mode alone, so a picture chosen before switching to another
        // mode does not end up in the product.
        const Product product = insertedProduct(name, DescField->toPlainText(),
            ImageRadio->isChecked() ? paths1 : QString(), checkbox1->isChecked(), CheckBox2->isChecked());
        const int index = insertProduct(product);
        Main1& hidden = main1();
        // The row is added by hand to keep the order list of the hidden window in step with the
        // product list.
        hidden.OrderBox.AddRow(product);
        hidden.stateChanged();
        if (mainWindowLink().showProduct)
            mainWindowLink().showProduct(index);
        if (!next) {
            close();
            return;
        }
        // Empties the entries for the next product; the mode and both check boxes keep their
        // setting.
        NameField->clear();
        DescField->clear();
        PCanvas->clear();
        NameField->setFocus();
        show();
        raise();
    } catch (...) {
        notifier().message(QStringLiteral("Error in ICButton"));
    }
}

// A closed window may still exist until the event loop deletes it, hence the second test.
// Replacing the pointer does not delete the old window, which removes itself. The reference is
// good until the window is closed, so callers should not store it.
AddText& addText()
{
    QPointer<AddText>& window = openWindow();
    if (!window || window->isClosed())
        window = new AddText;
    return *window;
}

// Tests existence, not the closed flag, so it stays true between the closing of a window and its
// deletion.
bool addTextOpen()
{
    return !openWindow().isNull();
}

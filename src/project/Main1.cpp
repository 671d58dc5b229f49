#include "project/Main1.h"

#include "model/AppModule.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "platform/PathCodec.h"
#include "platform/PictureScaling.h"
#include "project/FolderImport.h"

#include <QFileInfo>

#include <algorithm>

#include <memory>
#include <stdexcept>

// ---- ProductRowList --------------------------------------------------------------------------------------------

QString ProductRowList::Cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column > ProductRow::IndividualShip)
        return QString();
    return m_rows.at(row)[column];
}

void ProductRowList::AddRow(const ProductRow& row)
{
    m_rows.append(row);
}

void ProductRowList::DeleteAllRows()
{
    m_rows.clear();
    if (m_selected != -1) {
        m_selected = -1;
        if (onChange)
            onChange();
    }
}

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
    qint64 bw = qint64(double(thumbHeight) * w / h);
    if (w > 200 && h < 120) {
        bw = 200;
        bh = 200LL * h / w;
    } else {
        if (h < bh) {
            bh = h;
            bw = w;
        }
        if (bh > 130) {
            bh = 130;
            bw = 130LL * w / h;
        }
    }
    // A thin picture, or a thumbnail height of 0, would give an empty preview: keep one pixel each way.
    return QSize(int(std::clamp<qint64>(bw, 1, 100000)), int(std::clamp<qint64>(bh, 1, 100000)));
}

QImage previewWindowPicture(const QImage& picture, int screenWidth)
{
    const int limit = screenWidth * 3 / 4;
    if (picture.isNull() || limit <= 0 || picture.width() <= limit)
        return picture;
    const int height = qMax(1, int(qint64(limit) * picture.height() / picture.width()));
    return smoothScaled(picture, QSize(limit, height));
}

// ---- Main1 -----------------------------------------------------------------------------------------------------

Main1::Main1()
{
    CostField.fill(QStringLiteral("0"));
    OrderBox.onChange = [this] { OrderBox_Change(); };
    // The window is made invisible when it opens: it is never seen.
    Hide();
}

QString Main1::importOptionFlags() const
{
    // One flag per checkout billing switch (0..19): the option rows 20..29 are not read by the import.
    QString flags;
    for (int i = 0; i < int(prefs.BI.size()); ++i)
        flags += OptionBox[size_t(i)] ? QLatin1Char('1') : QLatin1Char('0');
    return flags;
}

int Main1::LoadFolder(const QString& folder)
{
    incoming = folder;
    return LoadFolder();
}

int Main1::LoadFolder()
{
    int added = 0;
    try {
        if (incoming.isEmpty() || !QFileInfo(PathCodec::toNative(incoming)).isDir())
            return 0;
        // A list holding a single unnamed product counts as no product; a list with named products after an
        // unnamed first one keeps them all.
        if (prefs.contents.isEmpty() || (prefs.contents.size() == 1 && prefs.contents.first().isEmpty()))
            prefs.ArrayReDim();
        const QString flags = importOptionFlags();
        const QList<FolderImportItem> items = folderImportItems(PathCodec::toNative(incoming), App.quick);
        for (const FolderImportItem& item : items) {
            const ProductRow row = folderImportRow(item, flags, prefs.fileBox, prefs.filebox1);
            const qsizetype before = prefs.contents.size();
            prefs.ArrayAppend(row);
            if (prefs.contents.size() == before)
                throw std::runtime_error("product lists out of step");
            OrderBox.AddRow(row);
            ++added;
        }
        if (prefs.contents.isEmpty()) {
            notifier().message(QStringLiteral("No images were found in this folder.") + App.KCr
                + QStringLiteral("Please make sure the images have extensions and Choose Again"));
            return 0;
        }
        ReBuildOrderBox();
        lb = 0;
        OrderBox.setListIndex(0);
        GetInfo();
    } catch (...) {
        notifier().message(QStringLiteral("Error in LoadFolder"));
    }
    return added;
}

void Main1::ReBuildOrderBox()
{
    try {
        OrderBox.DeleteAllRows();
        for (int i = 0; i < prefs.contents.size(); ++i)
            OrderBox.AddRow(prefs.productRow(i));
    } catch (...) {
        notifier().message(QStringLiteral("Error on RebuildOrderBox"));
    }
}

void Main1::GetInfo()
{
    try {
        if (prefs.contents.isEmpty() || prefs.contents.first().isEmpty() || OrderBox.Cell(0, 0).isEmpty())
            return;
        if (lb < 0 || lb >= prefs.contents.size())
            return;
        const QString p = prefs.paths.value(lb);
        if (p.isEmpty() || p == QLatin1String(" ")) {
            PCanvas.backdrop = QImage();
            descField = prefs.desc.value(lb);
            SDescField = prefs.sdesc.value(lb);
            NameField = prefs.contents.value(lb);
            focusedField = QStringLiteral("SDescField");
            return;
        }
        const int t = fw::valInt(prefs.ThumbField);
        const QString file = PathCodec::toNative(p);
        const QImage picture = readPicture(file);
        if (picture.isNull()) {
            notifier().message(QStringLiteral("Not a Valid BackGround image file"));
            return;
        }
        const QSize size = main1PreviewSize(picture.size(), t);
        const QImage scaled = smoothScaled(picture, size);
        if (scaled.isNull())
            throw std::runtime_error("preview not made");
        PCanvas.size = size;
        PCanvas.backdrop = scaled;
        prefs.holdPic = scaled;
        descField = prefs.desc.value(lb);
        SDescField = prefs.sdesc.value(lb);
        NameField = prefs.contents.value(lb);
        HeightText = QString::number(scaled.height()) + QStringLiteral(" pixels");
        WidthText = QString::number(scaled.width()) + QStringLiteral(" pixels");
        PathText = p;
        SizeText = fw::format(double(QFileInfo(file).size() / 1024), QStringLiteral("#.##")) + QStringLiteral(" k");
        focusedField = QStringLiteral("descField");
        SetRotation2(lb);
    } catch (...) {
        notifier().message(QStringLiteral("An error occured GetInfo"));
    }
}

void Main1::SetRotation2(int index)
{
    if (index < 0 || index >= prefs.rotation.size())
        return;
    try {
        const QString value = prefs.rotation.at(index);
        const auto press = [this](int down) {
            Bevel0 = down == 0;
            Bevel90 = down == 1;
            Bevel180 = down == 2;
            Bevel270 = down == 3;
        };
        if (value == QLatin1String("0")) {
            if (prefs.holdPic.isNull())
                throw std::runtime_error("no held preview");
            PCanvas.size = prefs.holdPic.size();
            press(0);
        } else if (value == QLatin1String("1") || value == QLatin1String("2") || value == QLatin1String("3")) {
            QImage turned;
            if (value == QLatin1String("1"))
                turned = prefs.RotateCW(prefs.holdPic);
            else if (value == QLatin1String("2"))
                turned = prefs.FlipVert(prefs.holdPic);
            else
                turned = prefs.rotateCCW(prefs.holdPic);
            // The turning routine sizes the canvas to the picture it returns.
            if (!turned.isNull())
                PCanvas.size = turned.size();
            PCanvas.backdrop = turned;
            ++PCanvas.redraws;
            press(value.toInt());
        } else {
            press(0);
        }
    } catch (...) {
        notifier().message(QStringLiteral("Error in Set Rotation2"));
    }
}

void Main1::OrderBox_Change()
{
    const int r = OrderBox.ListIndex();
    if (r != -1 && r <= prefs.contents.size() - 1)
        return;
    OrderBox.setListIndex(lb);
}

namespace {
std::unique_ptr<Main1>& main1Instance()
{
    static std::unique_ptr<Main1> instance;
    return instance;
}
} // namespace

Main1& main1()
{
    auto& instance = main1Instance();
    if (!instance)
        instance = std::make_unique<Main1>();
    return *instance;
}

void closeMain1()
{
    main1Instance().reset();
}

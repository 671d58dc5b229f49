/*
 * Adds source pixels, weighted by the area they cover, into float sums that come out as means, and
 * turns finished sums into pixels. In order, addRow copies whole rows into one of two bands, and
 * startBand gives a full band to a pool thread, whose average spreads each row across the columns,
 * adds it to the sums and writes each finished row of the result. Other rows and parts of rows are
 * averaged at once on the caller's thread, and take writes the result. The sums, m_line and m_row
 * are shared by both threads, so the caller touches them only after waitForBand.
 */
#include "platform/RowAverager.h"

#include <QThreadPool>

#include <algorithm>
#include <cstring>

namespace {

int channelsOf(RowAverager::Samples samples)
{
    // Counts what is summed, not what is stored: Rgb32 and Rgbx64 hold four samples a pixel, but
    // the fourth is left out of the sums.
    switch (samples) {
    case RowAverager::Samples::Grey8:
    case RowAverager::Samples::Grey16:
        return 1;
    case RowAverager::Samples::Rgb32:
    case RowAverager::Samples::Rgbx64:
        return 3;
    default:
        return 4;
    }
}

} // namespace

int RowAverager::bytesPerPixel(Samples samples)
{
    switch (samples) {
    case RowAverager::Samples::Grey8:
        return 1;
    case RowAverager::Samples::Grey16:
        return 2;
    case RowAverager::Samples::Rgbx64:
    case RowAverager::Samples::Rgba64:
    case RowAverager::Samples::Rgba64Premultiplied:
        return 8;
    default:
        return 4;
    }
}

namespace {

QImage::Format formatOf(RowAverager::Samples samples)
{
    // Premultiplied samples map to formats with straight alpha, because writeRow divides the
    // colours by alpha again.
    switch (samples) {
    case RowAverager::Samples::Grey8:
        return QImage::Format_Grayscale8;
    case RowAverager::Samples::Grey16:
        return QImage::Format_Grayscale16;
    case RowAverager::Samples::Rgb32:
        return QImage::Format_RGB32;
    case RowAverager::Samples::Argb32:
    case RowAverager::Samples::Argb32Premultiplied:
        return QImage::Format_ARGB32;
    case RowAverager::Samples::Rgbx64:
        return QImage::Format_RGBX64;
    case RowAverager::Samples::Rgba64:
    case RowAverager::Samples::Rgba64Premultiplied:
        return QImage::Format_RGBA64;
    }
    return QImage::Format_Invalid;
}

// Adds each given pixel of a source row to the sums of the one or two columns of the result it lies in, by its share of
// each.
template <int C, typename Split, typename Load>
void spreadPixels(float* line, const std::vector<Split>& columns, int count, int x0, int step, Load load)
{
    int x = x0;
    for (int k = 0; k < count; ++k, x += step) {
        quint32 v[C];
        load(k, v);
        const Split& s = columns[size_t(x)];
        float* o = line + size_t(s.first) * C;
        for (int c = 0; c < C; ++c)
            o[c] += float(v[c]) * s.share;
        // The last pixel of a row has no rest, so this does not reach past the last column.
        if (s.rest > 0) {
            for (int c = 0; c < C; ++c)
                o[C + c] += float(v[c]) * s.rest;
        }
    }
}

// The same for a whole row, the pixels in order, a column of the result at a time: the pixels wholly inside it (by far
// the most) are added up as whole numbers, unweighted, and only the one or two it shares with a neighbour by their
// share.
template <int C, typename Split, typename Load>
void spreadRow(float* line, const std::vector<Split>& columns, int count, float whole, Load load)
{
    float carried[C] = {}; // the share of the column before's last pixel that lies in this one
    int x = 0;
    // Column and x advance together: a source pixel is no wider than a column, so each column has
    // at least one pixel that starts in it.
    for (int column = 0; x < count; ++column) {
        quint64 inside[C] = {};
        float parts[C];
        for (int c = 0; c < C; ++c)
            parts[c] = carried[c];
        bool shared = false;
        while (x < count && columns[size_t(x)].first == column) {
            const Split& s = columns[size_t(x)];
            quint32 v[C];
            load(x, v);
            ++x;
            // Exact comparison of floats works here: for a pixel wholly inside, splits divides the
            // same two numbers that whole was made from. Whole-number sums also keep small samples
            // from being rounded away against a large float sum.
            if (s.share == whole) {
                for (int c = 0; c < C; ++c)
                    inside[c] += v[c];
            } else {
                for (int c = 0; c < C; ++c)
                    parts[c] += float(v[c]) * s.share;
            }
            // A pixel that reaches into the next column is the last one that starts in this one.
            // Its rest waits in carried until the next turn of the loop.
            if (s.rest > 0) {
                for (int c = 0; c < C; ++c)
                    carried[c] = float(v[c]) * s.rest;
                shared = true;
                break;
            }
        }
        // When the column ends exactly at a pixel's edge, the old carried values were already used
        // in parts and would be added a second time to the next column.
        if (!shared) {
            for (int c = 0; c < C; ++c)
                carried[c] = 0;
        }
        float* o = line + size_t(column) * C;
        for (int c = 0; c < C; ++c)
            o[c] += float(inside[c]) * whole + parts[c];
    }
    // The row's last pixel ends where the last column does, and carries nothing further.
}

template <int C, typename Split, typename Load>
void spreadWith(
    float* line, const std::vector<Split>& columns, int count, int x0, int step, bool wholeRow, float whole, Load load)
{
    // The fast way holds only for pixels 0, 1, 2 and so on; the pixels of an interlaced pass,
    // which lie apart, are placed one by one.
    if (wholeRow)
        spreadRow<C>(line, columns, count, whole, load);
    else
        spreadPixels<C>(line, columns, count, x0, step, load);
}

template <typename T> T rounded(float v, float most)
{
    // Clamping comes before the half is added, so that a sum that float error took just above most
    // still gives most: 255.01 becomes 255, then 255.5, cut to 255.
    return T(std::clamp(v, 0.0f, most) + 0.5f);
}

} // namespace

RowAverager::RowAverager(QSize from, QSize to, Samples samples, bool rowsInOrder)
    : m_from(from)
    , m_to(to)
    , m_samples(samples)
    , m_channels(channelsOf(samples))
    , m_rowsInOrder(rowsInOrder)
{
    // Leaving early keeps m_bits null, which is the mark of an averager without a result: average
    // then ignores its rows and take returns a null picture.
    if (from.isEmpty() || to.isEmpty() || to.width() > from.width() || to.height() > from.height())
        return;
    const size_t line = size_t(to.width()) * size_t(m_channels);
    m_out = QImage(to, formatOf(samples));
    if (m_out.isNull())
        return;
    // Where the rows of the result lie, taken once: a thread that averages a band writes them without touching the
    // picture itself.
    m_bits = m_out.bits();
    m_stride = m_out.bytesPerLine();
    m_columns = splits(from.width(), to.width());
    // One sum past the last column and row: a source pixel's share of the next one is 0 there, and adds nothing.
    m_line.assign(line + size_t(m_channels), 0.0f);
    m_sums.assign(line * size_t(rowsInOrder ? 2 : to.height() + 1), 0.0f);
    if (rowsInOrder) {
        m_rowBytes = size_t(from.width()) * size_t(bytesPerPixel(samples));
        // About a quarter of a megabyte a band: many bands a picture, little held.
        m_bandSize = int(std::clamp<size_t>((size_t(256) << 10) / m_rowBytes, 1, size_t(from.height())));
        for (std::vector<uchar>& band : m_bands)
            band.resize(m_rowBytes * size_t(m_bandSize));
    }
}

RowAverager::~RowAverager()
{
    // The pool's work uses this object and its bands, so they must outlive it.
    waitForBand();
}

std::vector<RowAverager::Split> RowAverager::splits(int from, int to)
{
    // Source pixel x covers [x * to, (x + 1) * to) and the result's pixel i [i * from, (i + 1) * from), in units of
    // 1 / (from * to) of the whole side; a source pixel is no larger than a result's one, so it lies in one or two.
    std::vector<Split> s(static_cast<size_t>(from));
    for (qint64 x = 0; x < from; ++x) {
        // From 5 pixels to 2, pixel 2 covers [4, 6) and the boundary lies at 5, so its share is
        // 1/5 and its rest 1/5. Pixels 0 and 1 give 2/5 each to column 0, whose shares then add up
        // to 1. That is why the sums are means without a later division. The products are 64-bit,
        // as from * to can exceed an int.
        const qint64 start = x * to;
        const qint64 end = start + to;
        const qint64 first = start / from;
        const qint64 boundary = (first + 1) * from;
        s[size_t(x)] = { int(first), float(std::min(end, boundary) - start) / float(from),
            float(std::max<qint64>(0, end - boundary)) / float(from) };
    }
    return s;
}

void RowAverager::spread(const void* samples, int count, int x0, int step)
{
    std::fill(m_line.begin(), m_line.end(), 0.0f);
    // count may be less than the width even then; the loops stop at count.
    const bool wholeRow = x0 == 0 && step == 1;
    const float whole = float(m_to.width()) / float(m_from.width());
    const auto* bytes = static_cast<const uchar*>(samples);
    const auto* words = static_cast<const quint16*>(samples);
    const auto* pixels = static_cast<const QRgb*>(samples);
    float* line = m_line.data();
    // The kind of sample is chosen once a row, so that each loop is compiled with its own loader
    // and does not branch at every pixel.
    switch (m_samples) {
    case Samples::Grey8:
        spreadWith<1>(
            line, m_columns, count, x0, step, wholeRow, whole, [bytes](int k, quint32* v) { v[0] = bytes[k]; });
        break;
    case Samples::Grey16:
        spreadWith<1>(
            line, m_columns, count, x0, step, wholeRow, whole, [words](int k, quint32* v) { v[0] = words[k]; });
        break;
    case Samples::Rgb32:
        spreadWith<3>(line, m_columns, count, x0, step, wholeRow, whole, [pixels](int k, quint32* v) {
            const QRgb p = pixels[k];
            v[0] = qRed(p);
            v[1] = qGreen(p);
            v[2] = qBlue(p);
        });
        break;
    case Samples::Argb32:
        // Colours are weighted by alpha, so that a transparent pixel's colour does not show.
        // Opaque red and transparent white in equal parts sum to red 32512.5, green 0 and alpha
        // 127.5; writeRow divides and gets red 255, green 0, alpha 128.
        spreadWith<4>(line, m_columns, count, x0, step, wholeRow, whole, [pixels](int k, quint32* v) {
            const QRgb p = pixels[k];
            const quint32 a = qAlpha(p);
            v[0] = quint32(qRed(p)) * a;
            v[1] = quint32(qGreen(p)) * a;
            v[2] = quint32(qBlue(p)) * a;
            v[3] = a;
        });
        break;
    case Samples::Argb32Premultiplied:
        spreadWith<4>(line, m_columns, count, x0, step, wholeRow, whole, [pixels](int k, quint32* v) {
            const QRgb p = pixels[k];
            v[0] = qRed(p);
            v[1] = qGreen(p);
            v[2] = qBlue(p);
            v[3] = qAlpha(p);
        });
        break;
    case Samples::Rgbx64:
        spreadWith<3>(line, m_columns, count, x0, step, wholeRow, whole, [words](int k, quint32* v) {
            const quint16* p = words + size_t(k) * 4;
            v[0] = p[0];
            v[1] = p[1];
            v[2] = p[2];
        });
        break;
    case Samples::Rgba64:
        spreadWith<4>(line, m_columns, count, x0, step, wholeRow, whole, [words](int k, quint32* v) {
            const quint16* p = words + size_t(k) * 4;
            const quint32 a = p[3];
            // a is unsigned 32-bit, and so is the product: 65535 * 65535 = 4294836225 still fits,
            // where a signed int would overflow.
            v[0] = p[0] * a;
            v[1] = p[1] * a;
            v[2] = p[2] * a;
            v[3] = a;
        });
        break;
    case Samples::Rgba64Premultiplied:
        spreadWith<4>(line, m_columns, count, x0, step, wholeRow, whole, [words](int k, quint32* v) {
            const quint16* p = words + size_t(k) * 4;
            for (int c = 0; c < 4; ++c)
                v[c] = p[c];
        });
        break;
    }
}

void RowAverager::addLine(float* sums, float weight) const
{
    const size_t n = size_t(m_to.width()) * size_t(m_channels);
    const float* line = m_line.data();
    for (size_t i = 0; i < n; ++i)
        sums[i] += line[i] * weight;
}

void RowAverager::addRow(int y, const void* samples, int count, int x0, int step)
{
    // Only whole rows within the picture fit a band. For others the caller averages here, after
    // the band in work is done, because both would use m_line and the sums.
    if (!m_rowsInOrder || !m_bits || x0 != 0 || step != 1 || count != m_from.width() || y < 0 || y >= m_from.height()) {
        waitForBand();
        average(y, samples, count, x0, step);
        return;
    }
    if (m_bandRows > 0 && y != m_bandFirst + m_bandRows)
        startBand(); // a row out of order, which the averaging refuses in its turn
    if (m_bandRows == 0)
        m_bandFirst = y;
    // Copied, because the averaging may run after this returns, when the caller may have put the
    // next row in the same buffer.
    std::memcpy(m_bands[m_filling].data() + size_t(m_bandRows) * m_rowBytes, samples, m_rowBytes);
    if (++m_bandRows == m_bandSize)
        startBand();
}

void RowAverager::startBand()
{
    // One band at a time is averaged: this keeps the rows in order, and it frees the other band,
    // which is filled next.
    waitForBand();
    if (m_bandRows == 0)
        return;
    // Taken before the members change below, since the work may run while addRow is already
    // filling the other band.
    const uchar* band = m_bands[m_filling].data();
    const int first = m_bandFirst;
    const int rows = m_bandRows;
    m_filling = 1 - m_filling;
    m_bandRows = 0;
    m_averaging = true;
    auto work = [this, band, first, rows] {
        for (int r = 0; r < rows; ++r)
            average(first + r, band + size_t(r) * m_rowBytes, m_from.width(), 0, 1);
        m_averaged.release();
    };
    // Run here, the work releases the semaphore as well, so the next waitForBand finds it ready
    // and does not block.
    if (!QThreadPool::globalInstance()->tryStart(work))
        work(); // no thread free: here, as the rows come
}

void RowAverager::waitForBand()
{
    // Each acquire needs its one release; without the flag, a call with no band in work would wait
    // forever. Only the caller's thread touches the flag.
    if (m_averaging) {
        m_averaged.acquire();
        m_averaging = false;
    }
}

void RowAverager::average(int y, const void* samples, int count, int x0, int step)
{
    if (!m_bits || y < 0 || y >= m_from.height() || x0 < 0 || step < 1 || count <= 0 || x0 >= m_from.width())
        return;
    // Drops pixels past the row's end: at width 10, x0 4 and step 8, (9 - 4) / 8 + 1 leaves one
    // pixel.
    count = std::min(count, (m_from.width() - 1 - x0) / step + 1);
    const qint64 h = m_from.height();
    const qint64 start = qint64(y) * m_to.height();
    const qint64 end = start + m_to.height();
    // The same arithmetic as in splits, for rows: j is the result's row that source row y starts
    // in, and rest is what reaches into row j + 1.
    const int j = int(start / h);
    const qint64 boundary = qint64(j + 1) * h;
    const float share = float(std::min(end, boundary) - start) / float(h);
    const float rest = float(std::max<qint64>(0, end - boundary)) / float(h);
    const size_t line = size_t(m_to.width()) * size_t(m_channels);
    if (m_rowsInOrder && j != m_row)
        return; // a row out of order: the result stays incomplete, and null
    spread(samples, count, x0, step);
    m_pixels += count;
    if (!m_rowsInOrder) {
        addLine(m_sums.data() + size_t(j) * line, share);
        if (rest > 0)
            addLine(m_sums.data() + size_t(j + 1) * line, rest);
        return;
    }
    addLine(m_sums.data(), share);
    // The row is finished when this source row reaches its lower edge. From 5 rows to 2, source
    // row 2 ends at 6, past the boundary 5: row 0 is written and the sums move up, and only then
    // is its rest of 1/5 added, which so falls to row 1.
    if (end >= boundary) {
        writeRow(j, m_sums.data());
        std::copy(m_sums.begin() + qsizetype(line), m_sums.end(), m_sums.begin());
        std::fill(m_sums.begin() + qsizetype(line), m_sums.end(), 0.0f);
        ++m_row;
    }
    if (rest > 0)
        addLine(m_sums.data(), rest);
}

void RowAverager::writeRow(int j, const float* sums)
{
    const int w = m_to.width();
    const bool wide = m_samples == Samples::Grey16 || m_samples == Samples::Rgbx64 || m_samples == Samples::Rgba64
        || m_samples == Samples::Rgba64Premultiplied;
    const float most = wide ? 65535.0f : 255.0f;
    // The mean colour is that of the mean premultiplied colour divided by the mean alpha.
    const bool premultiplied = m_samples == Samples::Argb32Premultiplied || m_samples == Samples::Rgba64Premultiplied;
    const float scale = premultiplied ? most : 1.0f;
    uchar* line = m_bits + qsizetype(j) * m_stride;
    for (int i = 0; i < w; ++i, sums += m_channels) {
        // The fourth value starts as full alpha, which Rgb32 and Rgbx64 keep because they sum
        // none.
        int v[4] = { 0, 0, 0, int(most) };
        if (m_channels == 4) {
            const float a = sums[3];
            // Straight colours were summed times alpha, so dividing by alpha is enough;
            // premultiplied ones are on the scale of most and need that factor too. Where alpha is
            // 0 the colour becomes 0 and nothing is divided by zero.
            const float f = a > 0 ? scale / a : 0.0f;
            for (int c = 0; c < 3; ++c)
                v[c] = rounded<int>(sums[c] * f, most);
            v[3] = rounded<int>(a, most);
        } else {
            for (int c = 0; c < m_channels; ++c)
                v[c] = rounded<int>(sums[c], most);
        }
        switch (m_samples) {
        case Samples::Grey8:
            line[i] = uchar(v[0]);
            break;
        case Samples::Grey16:
            reinterpret_cast<quint16*>(line)[i] = quint16(v[0]);
            break;
        case Samples::Rgb32:
        case Samples::Argb32:
        case Samples::Argb32Premultiplied:
            reinterpret_cast<QRgb*>(line)[i] = qRgba(v[0], v[1], v[2], v[3]);
            break;
        default:
            for (int c = 0; c < 4; ++c)
                reinterpret_cast<quint16*>(line)[i * 4 + c] = quint16(v[c]);
            break;
        }
    }
}

QImage RowAverager::take()
{
    // The last band is seldom full, so it is started here; the counts below are final only after
    // the wait.
    startBand();
    waitForBand();
    // Counts source pixels, not rows, since an interlaced picture brings its rows in parts. A
    // picture that stopped short gives null.
    if (!m_bits || m_pixels != qint64(m_from.width()) * m_from.height())
        return {};
    if (!m_rowsInOrder) {
        const size_t line = size_t(m_to.width()) * size_t(m_channels);
        for (int j = 0; j < m_to.height(); ++j)
            writeRow(j, m_sums.data() + size_t(j) * line);
    } else if (m_row != m_to.height()) {
        return {};
    }
    m_sums = {};
    m_line = {};
    // The pixels leave with the picture, so the averager is null from here on, and later rows or a
    // second take do nothing.
    m_bits = nullptr;
    return std::move(m_out);
}

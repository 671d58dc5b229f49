#pragma once

#include <QImage>
#include <QSemaphore>
#include <QSize>

#include <vector>

/**
 * A picture made smaller by area averaging while it is decoded, a row (or part of one) at a time, so that a picture far
 * larger than the size it is wanted at is never held whole. Each pixel of the result is the mean of the source pixels
 * it covers, parts of pixels in part, the colours weighted by their alpha (the mean of a premultiplied scale-down), as
 * the framework's smooth scaling makes it of the whole picture. Rows are handed over in order from the first, each once
 * (only two rows of sums are then held), or, for a picture whose rows come in several passes (an interlaced PNG), in
 * any order and in parts, the sums of the whole result then held. Works on its own data only: one per thread.
 */
class RowAverager {
public:
    /// How a source pixel's samples lie in memory, as the result's pixels lie: the result's format follows.
    enum class Samples {
        Grey8, // one byte: Format_Grayscale8
        Grey16, // one 16-bit sample: Format_Grayscale16
        Rgb32, // a QRgb whose alpha byte is passed over: Format_RGB32
        Argb32, // a QRgb: Format_ARGB32
        Argb32Premultiplied, // a QRgb of premultiplied colour: Format_ARGB32 (its colours divided by alpha again)
        Rgbx64, // red, green, blue and a sample passed over, 16 bits each: Format_RGBX64
        Rgba64, // Format_RGBA64
        Rgba64Premultiplied, // premultiplied: Format_RGBA64
    };

    /// `to` is no larger than `from` in either side. With rowsInOrder false the rows may come in any order and in
    /// parts.
    RowAverager(QSize from, QSize to, Samples samples, bool rowsInOrder = true);
    ~RowAverager();
    RowAverager(const RowAverager&) = delete;
    RowAverager& operator=(const RowAverager&) = delete;
    /// The bytes of a source pixel.
    static int bytesPerPixel(Samples samples);

    /// No result can be made: a size out of range, or no memory for the result.
    bool isNull() const { return !m_bits; }
    QSize from() const { return m_from; }

    /// `count` pixels of source row y: the pixels x0, x0 + step, x0 + 2 step... (every pixel of the row by default).
    void addRow(int y, const void* samples, int count, int x0 = 0, int step = 1);
    void addRow(int y, const void* samples) { addRow(y, samples, m_from.width()); }

    /// The result once every source pixel was added; null before (a picture whose data stopped short).
    QImage take();

private:
    struct Split {
        int first; // the result's column (or row) that the source pixel starts in
        float share; // its share of that one; the rest goes to the next
        float rest;
    };
    static std::vector<Split> splits(int from, int to);
    void average(int y, const void* samples, int count, int x0, int step);
    void startBand();
    void waitForBand();
    void spread(const void* samples, int count, int x0, int step);
    void addLine(float* sums, float weight) const;
    void writeRow(int j, const float* sums);

    QSize m_from;
    QSize m_to;
    Samples m_samples;
    int m_channels; // channels summed: 1, 3 or 4 (alpha last)
    bool m_rowsInOrder;
    std::vector<Split> m_columns;
    std::vector<float> m_line; // the sums of the source row being added, across the result's columns
    std::vector<float> m_sums; // rows of sums: two (the row being made and the next), or every row of the result
    int m_row { 0 }; // in order: the result's row being made
    qint64 m_pixels { 0 }; // source pixels added
    QImage m_out;
    uchar* m_bits { nullptr }; // its rows, from the first
    qsizetype m_stride { 0 };
    // Whole rows in order, copied into one band while the other is averaged.
    size_t m_rowBytes { 0 };
    int m_bandSize { 0 }; // rows a band
    std::vector<uchar> m_bands[2];
    int m_filling { 0 }; // the band rows are copied into
    int m_bandFirst { 0 }; // its first row
    int m_bandRows { 0 };
    bool m_averaging { false }; // the other band is being averaged
    QSemaphore m_averaged;
};

#pragma once

#include <QImage>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cmath>

// Peak signal-to-noise ratio of b against the reference a over the three colour channels, in decibels: 99 for
// equal pictures, 0 for pictures of different sizes.
inline double psnr(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            for (int d :
                { qRed(p[col]) - qRed(q[col]), qGreen(p[col]) - qGreen(q[col]), qBlue(p[col]) - qBlue(q[col]) })
                sum += double(d) * d;
    }
    const double mse = sum / (3.0 * x.width() * x.height());
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// The largest difference of a channel between two pictures of one size as they show: their colours premultiplied by
// their alpha, and the alpha itself, so that a pixel clear in both counts as equal whatever its colour; 256 for
// pictures of different sizes. The pictures may be of any format.
inline int largestDifferenceAsShown(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 256;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int most = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            for (int d : { qRed(p[col]) - qRed(q[col]), qGreen(p[col]) - qGreen(q[col]), qBlue(p[col]) - qBlue(q[col]),
                     qAlpha(p[col]) - qAlpha(q[col]) })
                most = std::max(most, std::abs(d));
    }
    return most;
}

// The CIE 1976 colour difference of two sRGB colours (D65): about 2.3 is the least difference an eye sees side by
// side.
inline double deltaE76(QRgb a, QRgb b)
{
    auto lab = [](QRgb c) {
        auto linear = [](int v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        const double r = linear(qRed(c)), g = linear(qGreen(c)), bl = linear(qBlue(c));
        const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * bl) / 0.95047;
        const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * bl;
        const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * bl) / 1.08883;
        auto f = [](double t) {
            constexpr double d = 6.0 / 29.0;
            return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
        };
        return std::array<double, 3> { 116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z)) };
    };
    const auto p = lab(a);
    const auto q = lab(b);
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

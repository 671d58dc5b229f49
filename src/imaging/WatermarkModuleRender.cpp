/*
 * Runs the watermark renderer on the shared settings, passes on its messages and stores the
 * resulting positions, from which the next call starts.
 */
#include "imaging/WatermarkRenderer.h"

#include "platform/Notifier.h"

QImage WaterMarkImg(const QImage& picture, const std::function<QString(const QString&)>& expandTokens)
{
    // Tokens are expanded in a copy, so WaterVars keeps the unexpanded texts for the next picture.
    WaterVarsModule settings = WaterVars;
    if (expandTokens) {
        settings.W1Text = expandTokens(settings.W1Text);
        settings.W2Text = expandTokens(settings.W2Text);
    }
    const watermarking::RenderResult result = watermarking::WaterMarkImg(picture, settings, FrameVars);
    for (const QString& m : result.messages)
        notifier().message(m);
    WaterVars.PicX = result.anchor1.x();
    WaterVars.PicY = result.anchor1.y();
    WaterVars.PicX2 = result.anchor2.x();
    WaterVars.PicY2 = result.anchor2.y();
    WaterVars.PicX3 = result.markTopLeft.x();
    WaterVars.PicY3 = result.markTopLeft.y();
    return result.image;
}

#pragma once

#include "stage/picture.h"

#include <QImage>
#include <QString>

#include <functional>

/// A drawing surface of the game window: a back colour, an assigned picture and
/// the persistent image that the surface shows and raster transfers read and
/// write. Plain data: nothing here needs a display.
class PictureSurface
{
public:
    PictureSurface(int width, int height, QRgb backColor);

    QRgb backColor() const { return m_back; }
    QSize size() const { return m_image.size(); }
    const Picture &picture() const { return m_picture; }

    /// The persistent image, Format_RGB32 at the surface's drawing-area size.
    QImage &image() { return m_image; }
    const QImage &image() const { return m_image; }

    /// Fills the persistent image with the back colour.
    void start();
    /// Makes `picture` the assigned picture and draws it at the top left, natural
    /// size, over the back colour. Whatever was drawn before is gone.
    void assign(const Picture &picture);
    /// Back colour, then the assigned picture again (if any). Keeps the picture.
    void clear();
    /// Repaints the surface's area on the screen from the persistent image.
    void refresh() const;
    void setRefreshHandler(std::function<void()> handler) { m_onRefresh = std::move(handler); }

    /// The sprite tag of a chara slot; empty until a sprite-set statement fills it.
    QString tag;

private:
    void drawPicture();

    QRgb m_back;
    Picture m_picture;
    QImage m_image;
    std::function<void()> m_onRefresh;
};

#include "stage/picture_surface.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

PictureSurface::PictureSurface(int width, int height, QRgb backColor)
    : m_back(backColor | 0xFF000000u), m_image(width, height, QImage::Format_RGB32)
{
    start();
}

void PictureSurface::start()
{
    m_image.fill(m_back);
}

void PictureSurface::assign(const Picture &picture)
{
    m_picture = picture;
    clear();
}

void PictureSurface::clear()
{
    start();
    drawPicture();
}

void PictureSurface::drawPicture()
{
    switch (m_picture.type) {
    case Picture::Bitmap: {
        const QImage src = m_picture.image.format() == QImage::Format_RGB32
                               ? m_picture.image
                               : m_picture.image.convertToFormat(QImage::Format_RGB32);
        const int w = std::min(src.width(), m_image.width());
        const int h = std::min(src.height(), m_image.height());
        for (int y = 0; y < h; ++y)
            std::memcpy(m_image.scanLine(y), src.constScanLine(y), size_t(w) * 4);
        break;
    }
    case Picture::Icon: {
        QPainter p(&m_image);
        p.drawImage(0, 0, m_picture.image);
        break;
    }
    default:
        break;
    }
}

void PictureSurface::refresh() const
{
    if (m_onRefresh)
        m_onRefresh();
}

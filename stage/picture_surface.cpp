// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "stage/picture_surface.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

PictureSurface::PictureSurface(int width, int height, QRgb backColor)
    : m_back(backColor | 0xFF000000u), m_size(width, height)
{
}

void PictureSurface::start()
{
    m_pending = Pending::Start;
}

void PictureSurface::assign(const Picture &picture)
{
    m_picture = picture;
    clear();
}

void PictureSurface::clear()
{
    m_pending = Pending::Clear;
}

QImage &PictureSurface::image()
{
    bringUpToDate();
    return m_image;
}

const QImage &PictureSurface::image() const
{
    bringUpToDate();
    return m_image;
}

void PictureSurface::bringUpToDate() const
{
    if (m_pending == Pending::Nothing)
        return;
    m_drawnAs = m_pending;
    const bool covered = m_pending == Pending::Clear && m_picture.type == Picture::Bitmap &&
                         m_picture.image.width() >= m_size.width() &&
                         m_picture.image.height() >= m_size.height();
    // A picture of exactly the surface's size is the image itself, shared until
    // something draws on the surface: a scene or a view is not held twice.
    if (covered && m_picture.image.size() == m_size &&
        m_picture.image.format() == QImage::Format_RGB32) {
        m_image = m_picture.image;
        m_pending = Pending::Nothing;
        return;
    }
    if (m_image.isNull() || m_image.isDetached() == false)
        m_image = QImage(m_size, QImage::Format_RGB32);
    // A bitmap as large as the surface covers every pixel of the back colour.
    if (!covered)
        m_image.fill(m_back);
    if (m_pending == Pending::Clear)
        drawPicture();
    m_pending = Pending::Nothing;
}

void PictureSurface::drawPicture() const
{
    switch (m_picture.type) {
    case Picture::Bitmap: {
        const QImage &picture = m_picture.image;
        const int w = std::min(picture.width(), m_image.width());
        const int h = std::min(picture.height(), m_image.height());
        if (picture.format() == QImage::Format_Indexed8) {
            // Coloured a row at a time from the palette: a whole copy at four
            // bytes a pixel would stand beside the surface for nothing. The
            // colours are Qt's own conversion's: no palette is a grey ramp, an
            // index past the palette black.
            QList<QRgb> colours = picture.colorTable();
            if (colours.isEmpty()) {
                for (int i = 0; i < 256; ++i)
                    colours.append(qRgb(i, i, i));
            }
            colours.resize(256, 0xFF000000u);
            for (int y = 0; y < h; ++y) {
                const uchar *from = picture.constScanLine(y);
                auto *to = reinterpret_cast<QRgb *>(m_image.scanLine(y));
                for (int x = 0; x < w; ++x)
                    to[x] = colours[from[x]] | 0xFF000000u;
            }
            break;
        }
        const QImage src = picture.format() == QImage::Format_RGB32
                               ? picture
                               : picture.convertToFormat(QImage::Format_RGB32);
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

PictureSurface PictureSurface::redrawnCopy() const
{
    PictureSurface copy = *this;
    copy.m_image = QImage();
    if (copy.m_pending == Pending::Nothing)
        copy.m_pending = m_drawnAs;
    return copy;
}

bool PictureSurface::shareSamePixels(const PictureSurface &other)
{
    const QImage &mine = image();
    const QImage &theirs = other.image();
    if (mine.constBits() == theirs.constBits())
        return true;
    if (mine != theirs)
        return false;
    m_image = theirs;
    return true;
}

void PictureSurface::refresh() const
{
    if (m_onRefresh)
        m_onRefresh();
}

// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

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
    QSize size() const { return m_size; }
    const Picture &picture() const { return m_picture; }

    /// The persistent image, Format_RGB32 at the surface's drawing-area size.
    /// It is made, or brought up to date after start, assign or clear, when it
    /// is first asked for: twenty sprite slots hold pictures that are drawn from
    /// their picture and never through the slot's own image.
    QImage &image();
    const QImage &image() const;

    /// Fills the persistent image with the back colour.
    void start();
    /// Makes `picture` the assigned picture and draws it at the top left, natural
    /// size, over the back colour. Whatever was drawn before is gone.
    void assign(const Picture &picture);
    /// Back colour, then the assigned picture again (if any). Keeps the picture.
    void clear();
    /// A copy that holds no image of its own: it draws its image again, from
    /// the back colour and the picture, when it is first asked for. For keeping
    /// a surface nothing draws on (every layer but the stage itself), whose image
    /// is always just that: the copy costs nothing while the surface goes on to
    /// other pictures.
    PictureSurface redrawnCopy() const;
    /// Makes this surface's image the very image of `other` where the two hold
    /// the same pixels (then true): a kept copy of the stage that shows just its
    /// scene costs no second image of it.
    bool shareSamePixels(const PictureSurface &other);
    /// Repaints the surface's area on the screen from the persistent image.
    void refresh() const;
    void setRefreshHandler(std::function<void()> handler) { m_onRefresh = std::move(handler); }

    /// The sprite tag of a chara slot; empty until a sprite-set statement fills it.
    QString tag;

private:
    enum class Pending { Nothing, Start, Clear };

    void bringUpToDate() const;
    void drawPicture() const;

    QRgb m_back;
    QSize m_size;
    Picture m_picture;
    mutable QImage m_image;
    mutable Pending m_pending = Pending::Start;
    // What the image was last drawn as: the back colour alone, or with the picture.
    mutable Pending m_drawnAs = Pending::Start;
    std::function<void()> m_onRefresh;
};

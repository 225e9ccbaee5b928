// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QImage>
#include <QRgb>
#include <QtGlobal>

#include <vector>

// The raster layer the stage draws with: 32-bit colour surfaces (QImage,
// Format_RGB32), 1-bit monochrome bitmaps, device contexts that carry a background
// and a text colour, and bit-block and stretching transfers with the five raster
// operations the picture statements use. Everything is plain memory: no display.

namespace Raster {

/// The raster operations, by their customary codes.
enum class Rop : quint32 {
    SrcCopy = 0x00CC0020,   ///< source
    SrcPaint = 0x00EE0086,  ///< destination OR source
    SrcAnd = 0x008800C6,    ///< destination AND source
    SrcInvert = 0x00660046, ///< destination XOR source
    SrcErase = 0x00440328,  ///< source AND (NOT destination)
};

constexpr QRgb Black = 0xFF000000u;
constexpr QRgb White = 0xFFFFFFFFu;

/// A monochrome bitmap, one bit per pixel: 1 is white, 0 is black. Rows are packed
/// into 32-bit words, pixel x of a row at bit (x % 32) of word (x / 32).
class MonoBitmap
{
public:
    MonoBitmap() = default;
    /// A bitmap of the given size, all black. A size of 0 or less, or one too large
    /// to hold, gives a null bitmap that every transfer leaves alone.
    MonoBitmap(int width, int height);

    bool isNull() const { return m_width == 0; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int wordsPerRow() const { return m_wordsPerRow; }

    bool pixel(int x, int y) const { return (row(y)[x >> 5] >> (x & 31)) & 1u; }
    void setPixel(int x, int y, bool white);
    void fill(bool white);

    quint32 *row(int y) { return m_bits.data() + qsizetype(y) * m_wordsPerRow; }
    const quint32 *row(int y) const { return m_bits.data() + qsizetype(y) * m_wordsPerRow; }

private:
    int m_width = 0;
    int m_height = 0;
    int m_wordsPerRow = 0;
    std::vector<quint32> m_bits;
};

/// A device context: the surface that transfers read and write, with the background
/// and text colour that the colour conversions use (white and black at first).
/// It does not own its surface.
class DeviceContext
{
public:
    /// A context on a colour surface; `image` must be Format_RGB32 (or null).
    explicit DeviceContext(QImage &image);
    /// A context on a monochrome bitmap.
    explicit DeviceContext(MonoBitmap &bitmap);

    bool isMono() const { return m_mono != nullptr; }
    QImage *colourSurface() const { return m_colour; }
    MonoBitmap *monoSurface() const { return m_mono; }
    int width() const;
    int height() const;

    QRgb backColor() const { return m_back; }
    QRgb textColor() const { return m_text; }
    /// Sets the background colour and returns the one it replaces.
    QRgb setBackColor(QRgb colour);
    /// Sets the text colour and returns the one it replaces.
    QRgb setTextColor(QRgb colour);

private:
    QImage *m_colour = nullptr;
    MonoBitmap *m_mono = nullptr;
    QRgb m_back = White;
    QRgb m_text = Black;
};

/// A memory context together with the bitmap selected into it. Both are made
/// together and released together when it goes out of scope.
class MemoryContext
{
public:
    enum class Kind { Colour, Mono };
    /// What a new bitmap holds: black (mono: all 0), or whatever the memory held,
    /// for a bitmap whose every pixel is written before it is read.
    enum class Contents { Cleared, Undefined };

    /// A context with a new bitmap of the given size: colour (black) or mono (all
    /// 0), unless asked for undefined contents. A size that cannot be made leaves
    /// a null bitmap.
    MemoryContext(Kind kind, int width, int height, Contents contents = Contents::Cleared);
    MemoryContext(const MemoryContext &) = delete;
    MemoryContext &operator=(const MemoryContext &) = delete;

    /// The kind of bitmap that is compatible with `like`.
    static Kind compatibleKind(const DeviceContext &like);

    DeviceContext &dc() { return m_dc; }
    const DeviceContext &dc() const { return m_dc; }
    QImage &colourBitmap() { return m_colour; }
    MonoBitmap &monoBitmap() { return m_mono; }

private:
    QImage m_colour;
    MonoBitmap m_mono;
    DeviceContext m_dc;
};

/// Bit-block transfer of the w x h rectangle at (sx, sy) of `src` to (x, y) of `dst`,
/// combined by `rop`. Clipped to both surfaces: a pixel is written only where its
/// destination and its source both lie inside their surfaces. Colour to mono: a
/// source pixel equal to the source's background colour gives 1, any other 0. Mono
/// to colour: 1 gives the destination's background colour, 0 its text colour.
/// Colour results always have an alpha byte of 0xFF.
void bitBlt(DeviceContext &dst, int x, int y, int w, int h, const DeviceContext &src, int sx,
            int sy, Rop rop);

/// Stretching transfer of the sw x sh source rectangle onto the w x h destination
/// rectangle. Enlarging repeats the nearest source pixel; shrinking ANDs together
/// the source pixels that fall on one destination pixel (black wins over white),
/// the default mode of a memory context. Same size is a bit-block transfer.
/// Extents of 0 or less draw nothing. Clipping and conversions as for bitBlt.
void stretchBlt(DeviceContext &dst, int x, int y, int w, int h, const DeviceContext &src, int sx,
                int sy, int sw, int sh, Rop rop);

/// Draws a bitmap at its own size with its top left at (x, y), clipped. The
/// bitmap's alpha byte is ignored.
void drawBitmap(DeviceContext &dst, int x, int y, const QImage &bitmap);

/// Draws a bitmap at its own size with its top left at (x, y), clipped, leaving
/// out its pixels of the colour `key` (compared without the alpha byte): there
/// the destination keeps its own. Bitmaps of 32-bit colour or palette indices
/// are read in place. The same pixels as the transparent blit's mask, black-out,
/// hole and paint at that size, in one pass. Colour surfaces only.
void drawKeyed(DeviceContext &dst, int x, int y, const QImage &bitmap, QRgb key);
/// Draws an icon image at its own size with its top left at (x, y), clipped,
/// blending it by its alpha channel (its own mask) over a colour surface.
void drawIcon(DeviceContext &dst, int x, int y, const QImage &icon);

} // namespace Raster

#include "stage/raster.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Raster {

namespace {

constexpr quint32 AlphaBits = 0xFF000000u;
constexpr quint32 ColourBits = 0x00FFFFFFu;

// Bitmaps beyond this many pixels are refused the way a device refuses to make
// them: the context gets a null bitmap and its transfers do nothing. A script can
// ask for absurd sizes only through a 32-bit width and height, never the stage.
constexpr qint64 MaxPixels = qint64(1) << 26;

bool makeable(int width, int height)
{
    return width > 0 && height > 0 && qint64(width) * height <= MaxPixels;
}

// The five operations as bitwise functions of (destination, source); the same
// functions serve colour pixels and words of mono bits.
struct CopyOp
{
    quint32 operator()(quint32, quint32 s) const { return s; }
};
struct PaintOp
{
    quint32 operator()(quint32 d, quint32 s) const { return d | s; }
};
struct AndOp
{
    quint32 operator()(quint32 d, quint32 s) const { return d & s; }
};
struct InvertOp
{
    quint32 operator()(quint32 d, quint32 s) const { return d ^ s; }
};
struct EraseOp
{
    quint32 operator()(quint32 d, quint32 s) const { return s & ~d; }
};

template <typename F> void withOp(Rop rop, F &&f)
{
    switch (rop) {
    case Rop::SrcCopy:
        f(CopyOp{});
        break;
    case Rop::SrcPaint:
        f(PaintOp{});
        break;
    case Rop::SrcAnd:
        f(AndOp{});
        break;
    case Rop::SrcInvert:
        f(InvertOp{});
        break;
    case Rop::SrcErase:
        f(EraseOp{});
        break;
    }
}

// Clips one axis of a transfer to both surfaces. Works in 64 bits so that any
// pair of 32-bit coordinates and extents is safe.
bool clipAxis(qint64 &d, qint64 &s, qint64 &len, qint64 dLimit, qint64 sLimit)
{
    if (d < 0) {
        s -= d;
        len += d;
        d = 0;
    }
    if (s < 0) {
        d -= s;
        len += s;
        s = 0;
    }
    len = std::min({len, dLimit - d, sLimit - s});
    return len > 0;
}

struct Rect
{
    int x, y, w, h, sx, sy;
};

bool clip(QSize dst, int x, int y, int w, int h, QSize src, int sx, int sy, Rect &out)
{
    if (w <= 0 || h <= 0)
        return false;
    qint64 dx = x, dy = y, lw = w, lh = h, ssx = sx, ssy = sy;
    if (!clipAxis(dx, ssx, lw, dst.width(), src.width()))
        return false;
    if (!clipAxis(dy, ssy, lh, dst.height(), src.height()))
        return false;
    out = {int(dx), int(dy), int(lw), int(lh), int(ssx), int(ssy)};
    return true;
}

QSize sizeOf(const DeviceContext &dc)
{
    return {dc.width(), dc.height()};
}

const void *surfaceOf(const DeviceContext &dc)
{
    return dc.isMono() ? static_cast<const void *>(dc.monoSurface())
                       : static_cast<const void *>(dc.colourSurface());
}

inline quint32 monoBit(const quint32 *row, int x)
{
    return (row[x >> 5] >> (x & 31)) & 1u;
}

template <typename Op>
void colourToColour(DeviceContext &dst, const DeviceContext &src, const Rect &r, Op op)
{
    QImage &di = *dst.colourSurface();
    const QImage &si = *src.colourSurface();
    const qsizetype dStride = di.bytesPerLine() / 4;
    const qsizetype sStride = si.bytesPerLine() / 4;
    quint32 *d = reinterpret_cast<quint32 *>(di.bits()) + r.y * dStride + r.x;
    const quint32 *s = reinterpret_cast<const quint32 *>(si.constBits()) + r.sy * sStride + r.sx;
    for (int j = 0; j < r.h; ++j, d += dStride, s += sStride) {
        for (int i = 0; i < r.w; ++i)
            d[i] = op(d[i], s[i]) | AlphaBits;
    }
}

template <typename Op>
void monoToColour(DeviceContext &dst, const DeviceContext &src, const Rect &r, Op op)
{
    QImage &di = *dst.colourSurface();
    const MonoBitmap &sm = *src.monoSurface();
    const qsizetype dStride = di.bytesPerLine() / 4;
    quint32 *d = reinterpret_cast<quint32 *>(di.bits()) + r.y * dStride + r.x;
    const quint32 text = dst.textColor();
    const quint32 flip = dst.backColor() ^ text;
    for (int j = 0; j < r.h; ++j, d += dStride) {
        const quint32 *s = sm.row(r.sy + j);
        for (int i = 0; i < r.w; ++i) {
            // 1 becomes the background colour, 0 the text colour.
            const quint32 c = text ^ (flip & (0u - monoBit(s, r.sx + i)));
            d[i] = op(d[i], c) | AlphaBits;
        }
    }
}

// Writes one row of source bits (already gathered at the destination's bit
// positions) into a mono row, word by word, keeping the bits outside the span.
template <typename Op> void applyMonoRow(quint32 *row, int x, int w, const quint32 *bits, Op op)
{
    const int first = x >> 5;
    const int last = (x + w - 1) >> 5;
    for (int k = 0; k <= last - first; ++k) {
        quint32 mask = ~0u;
        if (k == 0)
            mask &= ~0u << (x & 31);
        if (k == last - first && ((x + w) & 31) != 0)
            mask &= (1u << ((x + w) & 31)) - 1u;
        const quint32 d = row[first + k];
        row[first + k] = (d & ~mask) | (op(d, bits[k]) & mask);
    }
}

// Gathers one row of source bits at the destination's bit positions, then writes
// it into the mono destination row.
template <typename Op, typename RowBits>
void intoMono(DeviceContext &dst, const Rect &r, RowBits rowBits, Op op)
{
    MonoBitmap &dm = *dst.monoSurface();
    const int base = (r.x >> 5) << 5;
    std::vector<quint32> bits(size_t(((r.x + r.w - 1) >> 5) - (r.x >> 5) + 1));
    for (int j = 0; j < r.h; ++j) {
        std::fill(bits.begin(), bits.end(), 0u);
        rowBits(j, bits.data(), r.x - base);
        applyMonoRow(dm.row(r.y + j), r.x, r.w, bits.data(), op);
    }
}

template <typename Op>
void colourToMono(DeviceContext &dst, const DeviceContext &src, const Rect &r, Op op)
{
    const QImage &si = *src.colourSurface();
    const quint32 back = src.backColor() & ColourBits;
    auto rowBits = [&](int j, quint32 *bits, int offset) {
        const quint32 *s = reinterpret_cast<const quint32 *>(si.constScanLine(r.sy + j)) + r.sx;
        for (int i = 0; i < r.w; ++i) {
            // Equal to the source's background colour gives 1 (white).
            const int p = offset + i;
            bits[p >> 5] |= quint32((s[i] & ColourBits) == back) << (p & 31);
        }
    };
    intoMono(dst, r, rowBits, op);
}

template <typename Op>
void monoToMono(DeviceContext &dst, const DeviceContext &src, const Rect &r, Op op)
{
    const MonoBitmap &sm = *src.monoSurface();
    auto rowBits = [&](int j, quint32 *bits, int offset) {
        const quint32 *s = sm.row(r.sy + j);
        for (int i = 0; i < r.w; ++i) {
            const int p = offset + i;
            bits[p >> 5] |= monoBit(s, r.sx + i) << (p & 31);
        }
    };
    intoMono(dst, r, rowBits, op);
}

void transfer(DeviceContext &dst, const DeviceContext &src, const Rect &r, Rop rop)
{
    withOp(rop, [&](auto op) {
        if (!dst.isMono() && !src.isMono())
            colourToColour(dst, src, r, op);
        else if (!dst.isMono())
            monoToColour(dst, src, r, op);
        else if (!src.isMono())
            colourToMono(dst, src, r, op);
        else
            monoToMono(dst, src, r, op);
    });
}

} // namespace

MonoBitmap::MonoBitmap(int width, int height)
{
    if (!makeable(width, height))
        return;
    m_width = width;
    m_height = height;
    m_wordsPerRow = (width + 31) / 32;
    m_bits.assign(size_t(m_wordsPerRow) * size_t(height), 0u);
}

void MonoBitmap::setPixel(int x, int y, bool white)
{
    quint32 &word = row(y)[x >> 5];
    const quint32 bit = 1u << (x & 31);
    word = white ? (word | bit) : (word & ~bit);
}

void MonoBitmap::fill(bool white)
{
    std::fill(m_bits.begin(), m_bits.end(), white ? ~0u : 0u);
}

DeviceContext::DeviceContext(QImage &image) : m_colour(&image)
{
    Q_ASSERT(image.isNull() || image.format() == QImage::Format_RGB32);
}

DeviceContext::DeviceContext(MonoBitmap &bitmap) : m_mono(&bitmap) {}

int DeviceContext::width() const
{
    return m_mono ? m_mono->width() : m_colour->width();
}

int DeviceContext::height() const
{
    return m_mono ? m_mono->height() : m_colour->height();
}

QRgb DeviceContext::setBackColor(QRgb colour)
{
    return std::exchange(m_back, colour | AlphaBits);
}

QRgb DeviceContext::setTextColor(QRgb colour)
{
    return std::exchange(m_text, colour | AlphaBits);
}

static QImage blackColourBitmap(int width, int height)
{
    if (!makeable(width, height))
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    if (!image.isNull())
        image.fill(Black);
    return image;
}

MemoryContext::MemoryContext(Kind kind, int width, int height)
    : m_colour(kind == Kind::Colour ? blackColourBitmap(width, height) : QImage()),
      m_mono(kind == Kind::Mono ? MonoBitmap(width, height) : MonoBitmap()),
      m_dc(kind == Kind::Colour ? DeviceContext(m_colour) : DeviceContext(m_mono))
{
}

MemoryContext::Kind MemoryContext::compatibleKind(const DeviceContext &like)
{
    return like.isMono() ? Kind::Mono : Kind::Colour;
}

void bitBlt(DeviceContext &dst, int x, int y, int w, int h, const DeviceContext &src, int sx,
            int sy, Rop rop)
{
    Rect r;
    if (!clip(sizeOf(dst), x, y, w, h, sizeOf(src), sx, sy, r))
        return;
    if (surfaceOf(dst) == surfaceOf(src)) {
        // A transfer within one surface reads the source as it was before the
        // transfer began, whichever way the rectangles overlap.
        MemoryContext copy(src.isMono() ? MemoryContext::Kind::Mono : MemoryContext::Kind::Colour,
                           r.w, r.h);
        copy.dc().setBackColor(src.backColor());
        copy.dc().setTextColor(src.textColor());
        transfer(copy.dc(), src, {0, 0, r.w, r.h, r.sx, r.sy}, Rop::SrcCopy);
        transfer(dst, copy.dc(), {r.x, r.y, r.w, r.h, 0, 0}, rop);
        return;
    }
    transfer(dst, src, r, rop);
}

namespace {

// The source span [lo, hi) that destination pixel i of n falls on, for a source
// extent of s: one pixel when enlarging, every pixel it covers when shrinking.
struct Span
{
    qint64 lo, hi;
};

Span sourceSpan(qint64 i, qint64 n, qint64 s, qint64 origin)
{
    const qint64 lo = i * s / n;
    const qint64 hi = std::max(lo + 1, (i + 1) * s / n);
    return {origin + lo, origin + hi};
}

// The destination pixels [first, last) along one axis that lie inside the
// destination and whose source span meets the source. The mapping is monotonic,
// so those pixels are one run.
bool stretchAxis(qint64 d, qint64 n, qint64 s, qint64 origin, qint64 dLimit, qint64 sLimit,
                 qint64 &first, qint64 &last)
{
    first = std::max<qint64>(0, -d);
    last = std::min<qint64>(n, dLimit - d);
    while (first < last && sourceSpan(first, n, s, origin).hi <= 0)
        ++first;
    while (first < last && sourceSpan(first, n, s, origin).lo >= sLimit)
        ++first;
    while (last > first && sourceSpan(last - 1, n, s, origin).lo >= sLimit)
        --last;
    while (last > first && sourceSpan(last - 1, n, s, origin).hi <= 0)
        --last;
    return first < last;
}

Span clampSpan(Span span, qint64 limit)
{
    return {std::max<qint64>(span.lo, 0), std::min<qint64>(span.hi, limit)};
}

} // namespace

void stretchBlt(DeviceContext &dst, int x, int y, int w, int h, const DeviceContext &src, int sx,
                int sy, int sw, int sh, Rop rop)
{
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return;
    if (w == sw && h == sh) {
        bitBlt(dst, x, y, w, h, src, sx, sy, rop);
        return;
    }
    qint64 i0, i1, j0, j1;
    if (!stretchAxis(x, w, sw, sx, dst.width(), src.width(), i0, i1) ||
        !stretchAxis(y, h, sh, sy, dst.height(), src.height(), j0, j1))
        return;
    const int nw = int(i1 - i0);
    const int nh = int(j1 - j0);

    // Resample the visible part into a bitmap of the source's kind, then transfer
    // it at its own size: the resampling and the raster operation stay apart.
    MemoryContext scaled(src.isMono() ? MemoryContext::Kind::Mono : MemoryContext::Kind::Colour, nw,
                         nh);
    scaled.dc().setBackColor(src.backColor());
    scaled.dc().setTextColor(src.textColor());
    std::vector<Span> cols(static_cast<size_t>(nw));
    for (int i = 0; i < nw; ++i)
        cols[size_t(i)] = clampSpan(sourceSpan(i0 + i, w, sw, sx), src.width());

    for (int j = 0; j < nh; ++j) {
        const Span rows = clampSpan(sourceSpan(j0 + j, h, sh, sy), src.height());
        if (src.isMono()) {
            const MonoBitmap &sm = *src.monoSurface();
            MonoBitmap &out = scaled.monoBitmap();
            for (int i = 0; i < nw; ++i) {
                quint32 bit = 1;
                for (qint64 v = rows.lo; v < rows.hi && bit; ++v)
                    for (qint64 u = cols[size_t(i)].lo; u < cols[size_t(i)].hi && bit; ++u)
                        bit &= monoBit(sm.row(int(v)), int(u));
                out.setPixel(i, j, bit);
            }
        } else {
            const QImage &si = *src.colourSurface();
            quint32 *out = reinterpret_cast<quint32 *>(scaled.colourBitmap().scanLine(j));
            for (int i = 0; i < nw; ++i) {
                quint32 c = ~0u;
                for (qint64 v = rows.lo; v < rows.hi; ++v) {
                    const quint32 *s = reinterpret_cast<const quint32 *>(si.constScanLine(int(v)));
                    for (qint64 u = cols[size_t(i)].lo; u < cols[size_t(i)].hi; ++u)
                        c &= s[u];
                }
                out[i] = c | AlphaBits;
            }
        }
    }
    bitBlt(dst, int(x + i0), int(y + j0), nw, nh, scaled.dc(), 0, 0, rop);
}

void drawBitmap(DeviceContext &dst, int x, int y, const QImage &bitmap)
{
    QImage source =
        bitmap.format() == QImage::Format_RGB32 || bitmap.format() == QImage::Format_ARGB32
            ? bitmap
            : bitmap.convertToFormat(QImage::Format_RGB32);
    // The alpha byte is never read as transparency: the copy forces it to 0xFF.
    if (source.format() == QImage::Format_ARGB32)
        source.reinterpretAsFormat(QImage::Format_RGB32);
    const DeviceContext from(source);
    bitBlt(dst, x, y, source.width(), source.height(), from, 0, 0, Rop::SrcCopy);
}

void drawIcon(DeviceContext &dst, int x, int y, const QImage &icon)
{
    if (dst.isMono() || icon.isNull())
        return;
    const QImage source = icon.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Rect r;
    if (!clip(sizeOf(dst), x, y, source.width(), source.height(), source.size(), 0, 0, r))
        return;
    QImage &di = *dst.colourSurface();
    for (int j = 0; j < r.h; ++j) {
        quint32 *d = reinterpret_cast<quint32 *>(di.scanLine(r.y + j)) + r.x;
        const quint32 *s = reinterpret_cast<const quint32 *>(source.constScanLine(r.sy + j)) + r.sx;
        for (int i = 0; i < r.w; ++i) {
            const quint32 a = s[i] >> 24;
            if (a == 0)
                continue;
            if (a == 255) {
                d[i] = s[i];
                continue;
            }
            quint32 out = AlphaBits;
            for (int shift = 0; shift < 24; shift += 8) {
                const quint32 sc = (s[i] >> shift) & 0xFFu;
                const quint32 dc = (d[i] >> shift) & 0xFFu;
                out |= (sc + (dc * (255 - a) + 127) / 255) << shift;
            }
            d[i] = out;
        }
    }
}

} // namespace Raster

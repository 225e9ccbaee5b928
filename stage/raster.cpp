// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "stage/raster.h"

#include <algorithm>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Raster {

namespace {

constexpr quint32 AlphaBits = 0xFF000000u;
constexpr quint32 ColourBits = 0x00FFFFFFu;

// Bitmaps beyond this many pixels are refused the way a device refuses to make
// them: the context gets a null bitmap and its transfers do nothing. Only a
// caller's 32-bit width and height can ask for such sizes; the stage never does.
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

// The kernels below work on whole scanlines after clipping. Source and destination
// never share memory here (bitBlt copies first when they would), which lets the
// compiler vectorise the colour loops.

// Bits [bit, bit + 32) of a packed row of `words` words; bits before its start or
// past its end read as 0.
inline quint32 fetchBits(const quint32 *row, qint64 words, qint64 bit)
{
    if (bit < 0)
        return bit <= -32 ? 0u : fetchBits(row, words, 0) << (-bit);
    const qint64 k = bit >> 5;
    const int offset = int(bit & 31);
    const quint32 low = k < words ? row[k] : 0u;
    if (offset == 0)
        return low;
    const quint32 high = k + 1 < words ? row[k + 1] : 0u;
    return (low >> offset) | (high << (32 - offset));
}

int wordsFor(int bits)
{
    return (bits + 31) / 32;
}

// w bits of a mono row from bit sx on, packed from bit 0 of `out`.
void gatherBits(const MonoBitmap &m, int y, int sx, int w, quint32 *__restrict out)
{
    const quint32 *row = m.row(y);
    for (int k = 0; k < wordsFor(w); ++k)
        out[k] = fetchBits(row, m.wordsPerRow(), qint64(sx) + 32 * k);
}

// Colour to mono for one row: 1 where the pixel equals the background colour.
void packRow(const quint32 *__restrict s, int w, quint32 back, quint32 *__restrict out)
{
    int i = 0;
    int k = 0;
#ifdef __SSE2__
    const __m128i colourBits = _mm_set1_epi32(int(ColourBits));
    const __m128i wanted = _mm_set1_epi32(int(back));
    for (; i + 32 <= w; i += 32) {
        quint32 word = 0;
        for (int b = 0; b < 32; b += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i + b));
            const __m128i eq = _mm_cmpeq_epi32(_mm_and_si128(v, colourBits), wanted);
            word |= quint32(_mm_movemask_ps(_mm_castsi128_ps(eq))) << b;
        }
        out[k++] = word;
    }
#endif
    for (; i < w; i += 32) {
        quint32 word = 0;
        for (int b = 0; b < 32 && i + b < w; ++b)
            word |= quint32((s[i + b] & ColourBits) == back) << b;
        out[k++] = word;
    }
}

// Writes w packed bits (from bit 0 of `bits`) into a mono row from bit x on,
// word by word, keeping the bits outside the span.
template <typename Op> void applyMonoRow(quint32 *row, int x, int w, const quint32 *bits, Op op)
{
    const int first = x >> 5;
    const int last = (x + w - 1) >> 5;
    const int words = wordsFor(w);
    for (int k = first; k <= last; ++k) {
        quint32 mask = ~0u;
        if (k == first)
            mask &= ~0u << (x & 31);
        if (k == last && ((x + w) & 31) != 0)
            mask &= (1u << ((x + w) & 31)) - 1u;
        const quint32 d = row[k];
        const quint32 s = fetchBits(bits, words, qint64(k) * 32 - x);
        row[k] = (d & ~mask) | (op(d, s) & mask);
    }
}

template <typename Op>
void colourToColour(DeviceContext &dst, const DeviceContext &src, const Rect r, Op op)
{
    QImage &di = *dst.colourSurface();
    const QImage &si = *src.colourSurface();
    const qsizetype dStride = di.bytesPerLine() / 4;
    const qsizetype sStride = si.bytesPerLine() / 4;
    quint32 *d = reinterpret_cast<quint32 *>(di.bits()) + r.y * dStride + r.x;
    const quint32 *s = reinterpret_cast<const quint32 *>(si.constBits()) + r.sy * sStride + r.sx;
    for (int j = 0; j < r.h; ++j, d += dStride, s += sStride) {
        quint32 *__restrict dr = d;
        const quint32 *__restrict sr = s;
        for (int i = 0; i < r.w; ++i)
            dr[i] = op(dr[i], sr[i]) | AlphaBits;
    }
}

// Mono bits to colours for one row: 1 becomes `one`, 0 becomes `zero`.
void expandRow(const quint32 *bits, int w, quint32 one, quint32 zero, quint32 *__restrict out)
{
    int i = 0;
#ifdef __SSE2__
    // Four pixels at a time: each lane tests its own bit of the nibble.
    const __m128i lanes = _mm_setr_epi32(1, 2, 4, 8);
    const __m128i ones = _mm_set1_epi32(int(one));
    const __m128i zeros = _mm_set1_epi32(int(zero));
    for (; i + 4 <= w; i += 4) {
        const int nibble = int((bits[i >> 5] >> (i & 31)) & 15u);
        const __m128i set = _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(nibble), lanes), lanes);
        const __m128i colour = _mm_or_si128(_mm_and_si128(set, ones), _mm_andnot_si128(set, zeros));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), colour);
    }
#endif
    for (; i < w; ++i)
        out[i] = monoBit(bits, i) ? one : zero;
}

template <typename Op>
void monoToColour(DeviceContext &dst, const DeviceContext &src, const Rect r, Op op)
{
    QImage &di = *dst.colourSurface();
    const MonoBitmap &sm = *src.monoSurface();
    const qsizetype dStride = di.bytesPerLine() / 4;
    quint32 *d = reinterpret_cast<quint32 *>(di.bits()) + r.y * dStride + r.x;

    // 1 becomes the background colour, 0 the text colour; the row of colours is
    // then combined like a colour source.
    std::vector<quint32> bits(size_t(wordsFor(r.w)));
    std::vector<quint32> colours(size_t(r.w));
    for (int j = 0; j < r.h; ++j, d += dStride) {
        gatherBits(sm, r.sy + j, r.sx, r.w, bits.data());
        expandRow(bits.data(), r.w, dst.backColor(), dst.textColor(), colours.data());
        quint32 *__restrict dr = d;
        const quint32 *__restrict sr = colours.data();
        for (int i = 0; i < r.w; ++i)
            dr[i] = op(dr[i], sr[i]) | AlphaBits;
    }
}

template <typename Op>
void colourToMono(DeviceContext &dst, const DeviceContext &src, const Rect r, Op op)
{
    const QImage &si = *src.colourSurface();
    MonoBitmap &dm = *dst.monoSurface();
    // Equal to the source's background colour gives 1 (white).
    const quint32 back = src.backColor() & ColourBits;
    std::vector<quint32> bits(size_t(wordsFor(r.w)));
    for (int j = 0; j < r.h; ++j) {
        const quint32 *s = reinterpret_cast<const quint32 *>(si.constScanLine(r.sy + j)) + r.sx;
        packRow(s, r.w, back, bits.data());
        applyMonoRow(dm.row(r.y + j), r.x, r.w, bits.data(), op);
    }
}

template <typename Op>
void monoToMono(DeviceContext &dst, const DeviceContext &src, const Rect r, Op op)
{
    const MonoBitmap &sm = *src.monoSurface();
    MonoBitmap &dm = *dst.monoSurface();
    std::vector<quint32> bits(size_t(wordsFor(r.w)));
    for (int j = 0; j < r.h; ++j) {
        gatherBits(sm, r.sy + j, r.sx, r.w, bits.data());
        applyMonoRow(dm.row(r.y + j), r.x, r.w, bits.data(), op);
    }
}

void transfer(DeviceContext &dst, const DeviceContext &src, const Rect r, Rop rop)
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

static QImage newColourBitmap(int width, int height, MemoryContext::Contents contents)
{
    if (!makeable(width, height))
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    if (!image.isNull() && contents == MemoryContext::Contents::Cleared)
        image.fill(Black);
    return image;
}

MemoryContext::MemoryContext(Kind kind, int width, int height, Contents contents)
    : m_colour(kind == Kind::Colour ? newColourBitmap(width, height, contents) : QImage()),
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
    // The spans are monotonic, so the source columns read are one run.
    const qint64 uLo = cols.front().lo;
    const qint64 uHi = std::max(cols.back().hi, uLo);

    // AND is done in two passes: the source rows of a destination row into one
    // row, then that row's columns into destination pixels. Each source pixel is
    // read once (a row span shared by several destination rows is reused), so a
    // tall thin picture squeezed into a sprite costs its pixels, not its rows
    // times the sprite's columns.
    Span lastRows{-1, -1};
    if (src.isMono()) {
        const MonoBitmap &sm = *src.monoSurface();
        MonoBitmap &out = scaled.monoBitmap();
        const qint64 wLo = uLo >> 5;
        const qint64 wHi = uHi > uLo ? ((uHi - 1) >> 5) + 1 : wLo;
        std::vector<quint32> acc(size_t(wHi - wLo));
        for (int j = 0; j < nh; ++j) {
            const Span rows = clampSpan(sourceSpan(j0 + j, h, sh, sy), src.height());
            if (rows.lo != lastRows.lo || rows.hi != lastRows.hi) {
                std::fill(acc.begin(), acc.end(), ~0u);
                for (qint64 v = rows.lo; v < rows.hi; ++v) {
                    const quint32 *row = sm.row(int(v));
                    for (qint64 k = wLo; k < wHi; ++k)
                        acc[size_t(k - wLo)] &= row[k];
                }
                lastRows = rows;
            }
            for (int i = 0; i < nw; ++i) {
                quint32 bit = 1;
                for (qint64 u = cols[size_t(i)].lo; u < cols[size_t(i)].hi && bit; ++u)
                    bit &= (acc[size_t((u >> 5) - wLo)] >> (u & 31)) & 1u;
                out.setPixel(i, j, bit);
            }
        }
    } else {
        const QImage &si = *src.colourSurface();
        std::vector<quint32> acc(size_t(uHi - uLo));
        for (int j = 0; j < nh; ++j) {
            const Span rows = clampSpan(sourceSpan(j0 + j, h, sh, sy), src.height());
            if (rows.lo != lastRows.lo || rows.hi != lastRows.hi) {
                std::fill(acc.begin(), acc.end(), ~0u);
                for (qint64 v = rows.lo; v < rows.hi; ++v) {
                    const quint32 *row =
                        reinterpret_cast<const quint32 *>(si.constScanLine(int(v))) + uLo;
                    for (size_t k = 0; k < acc.size(); ++k)
                        acc[k] &= row[k];
                }
                lastRows = rows;
            }
            quint32 *out = reinterpret_cast<quint32 *>(scaled.colourBitmap().scanLine(j));
            for (int i = 0; i < nw; ++i) {
                quint32 c = ~0u;
                for (qint64 u = cols[size_t(i)].lo; u < cols[size_t(i)].hi; ++u)
                    c &= acc[size_t(u - uLo)];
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

void drawKeyed(DeviceContext &dst, int x, int y, const QImage &bitmap, QRgb key)
{
    if (dst.isMono() || bitmap.isNull())
        return;
    const bool indexed = bitmap.format() == QImage::Format_Indexed8;
    QImage source = indexed || bitmap.format() == QImage::Format_RGB32 ||
                            bitmap.format() == QImage::Format_ARGB32
                        ? bitmap
                        : bitmap.convertToFormat(QImage::Format_RGB32);
    Rect r;
    if (!clip(sizeOf(dst), x, y, source.width(), source.height(), source.size(), 0, 0, r))
        return;
    key &= ColourBits;
    QImage &di = *dst.colourSurface();
    if (indexed) {
        // Each index's colour as the conversion to 32-bit colour gives it (an
        // index past the palette included), and whether it is the key.
        QImage indices(256, 1, QImage::Format_Indexed8);
        indices.setColorTable(source.colorTable());
        for (int i = 0; i < 256; ++i)
            indices.scanLine(0)[i] = uchar(i);
        const QImage colours = indices.convertToFormat(QImage::Format_RGB32);
        quint32 table[256];
        bool keyed[256];
        for (int i = 0; i < 256; ++i) {
            table[i] = reinterpret_cast<const quint32 *>(colours.constScanLine(0))[i] | AlphaBits;
            keyed[i] = (table[i] & ColourBits) == key;
        }
        for (int j = 0; j < r.h; ++j) {
            quint32 *d = reinterpret_cast<quint32 *>(di.scanLine(r.y + j)) + r.x;
            const uchar *s = source.constScanLine(r.sy + j) + r.sx;
            for (int i = 0; i < r.w; ++i)
                d[i] = keyed[s[i]] ? d[i] | AlphaBits : table[s[i]];
        }
        return;
    }
    for (int j = 0; j < r.h; ++j) {
        quint32 *d = reinterpret_cast<quint32 *>(di.scanLine(r.y + j)) + r.x;
        const quint32 *s = reinterpret_cast<const quint32 *>(source.constScanLine(r.sy + j)) + r.sx;
        for (int i = 0; i < r.w; ++i)
            d[i] = ((s[i] & ColourBits) == key ? d[i] : s[i]) | AlphaBits;
    }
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

// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

// Choosing the 256 colours a sprite or a view is stored in. The drawings are
// flat fills; their thousands of colours are the anti-aliased edges between
// them. The palette is found in OKLab, where equal distances look equally
// different: a median cut of the colours, then k-means from there. A colour
// weighs the square root of its pixel count: a large fill or a gradient still
// takes most entries, but a thin line (the red margin of a diary page) keeps a
// shade of its own instead of fading into the paper. A flat fill keeps its exact colour (a cluster
// most of whose pixels are one colour takes that colour), and the colours the caller pins (a
// sprite's contour line) are entries as they are. The result depends only on the colours and their
// counts, so a build draws the same pictures every time.

#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Palette {

struct Lab
{
    double l = 0, a = 0, b = 0;
};

inline double distance2(const Lab &p, const Lab &q)
{
    const double dl = p.l - q.l, da = p.a - q.a, db = p.b - q.b;
    return dl * dl + da * da + db * db;
}

inline Lab toLab(QRgb c)
{
    static const std::array<double, 256> linear = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double v = i / 255.0;
            t[i] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    const double r = linear[qRed(c)], g = linear[qGreen(c)], b = linear[qBlue(c)];
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

inline QRgb fromLab(const Lab &p)
{
    const double l = p.l + 0.3963377774 * p.a + 0.2158037573 * p.b;
    const double m = p.l - 0.1055613458 * p.a - 0.0638541728 * p.b;
    const double s = p.l - 0.0894841775 * p.a - 1.2914855480 * p.b;
    const double l3 = l * l * l, m3 = m * m * m, s3 = s * s * s;
    const double rgb[3] = {4.0767416621 * l3 - 3.3077115913 * m3 + 0.2309699292 * s3,
                           -1.2684380046 * l3 + 2.6097574011 * m3 - 0.3413193965 * s3,
                           -0.0041960863 * l3 - 0.7034186147 * m3 + 1.7076147010 * s3};
    int out[3];
    for (int i = 0; i < 3; ++i) {
        const double v = std::clamp(rgb[i], 0.0, 1.0);
        const double e = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
        out[i] = int(std::lround(std::clamp(e, 0.0, 1.0) * 255));
    }
    return qRgb(out[0], out[1], out[2]);
}

/// Each colour of a picture (alpha ignored) with its number of pixels, in
/// colour order.
using Histogram = QMap<QRgb, qint64>;

/// Adds the pixels of IMAGE that are not SKIP (the key) to HISTOGRAM.
inline void count(Histogram &histogram, const QImage &image, QRgb skip)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    skip &= 0xFFFFFFu;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        // A flat fill is long runs of one colour: one look-up a run.
        for (int x = 0; x < rgb.width();) {
            const QRgb c = line[x] & 0xFFFFFFu;
            int run = 1;
            while (x + run < rgb.width() && (line[x + run] & 0xFFFFFFu) == c)
                ++run;
            if (c != skip)
                histogram[c] += run;
            x += run;
        }
    }
}

/// At most SIZE colours for HISTOGRAM: PINNED first, exactly, then the chosen
/// ones. Every colour when there are no more than SIZE. No entry is AVOID (the
/// key): one that would be is moved one step off, as the renderer moves a
/// figure pixel that happens to be the key.
inline QList<QRgb> choose(const Histogram &histogram, int size, const QList<QRgb> &pinned,
                          QRgb avoid)
{
    avoid &= 0xFFFFFFu;
    QList<QRgb> palette;
    for (const QRgb c : pinned)
        if (!palette.contains(c & 0xFFFFFFu))
            palette.append(c & 0xFFFFFFu);
    struct Entry
    {
        QRgb rgb;
        Lab lab;
        double weight;
    };
    QList<Entry> entries;
    for (auto it = histogram.cbegin(); it != histogram.cend(); ++it)
        if (!palette.contains(it.key()))
            entries.append({it.key(), toLab(it.key()), std::sqrt(double(it.value()))});
    const int free = size - int(palette.size());
    auto offKey = [avoid](QRgb c) { return (c & 0xFFFFFFu) == avoid ? c ^ 1u : c & 0xFFFFFFu; };
    if (free <= 0)
        return palette;
    if (entries.size() <= free) {
        for (const Entry &e : entries)
            palette.append(offKey(e.rgb));
        return palette;
    }

    // Median cut: split the box with the largest weighted spread along its
    // widest axis, at the weighted median, until there are FREE boxes.
    struct Box
    {
        int first, last; // entries[first, last)
        double spread;
        int axis;
    };
    auto axisOf = [](const Lab &p, int axis) { return axis == 0 ? p.l : axis == 1 ? p.a : p.b; };
    auto measure = [&](Box &box) {
        double w = 0, sum[3] = {0, 0, 0}, sq[3] = {0, 0, 0};
        const Entry *all = entries.constData();
        for (int i = box.first; i < box.last; ++i) {
            const Entry &e = all[i];
            w += e.weight;
            for (int k = 0; k < 3; ++k) {
                const double v = axisOf(e.lab, k);
                sum[k] += e.weight * v;
                sq[k] += e.weight * v * v;
            }
        }
        box.spread = 0;
        box.axis = 0;
        double widest = -1;
        for (int k = 0; k < 3; ++k) {
            const double variance = sq[k] - sum[k] * sum[k] / w;
            box.spread += variance;
            if (variance > widest) {
                widest = variance;
                box.axis = k;
            }
        }
        if (box.last - box.first < 2)
            box.spread = -1;
    };
    QList<Box> boxes{{0, int(entries.size()), 0, 0}};
    measure(boxes[0]);
    while (boxes.size() < free) {
        int pick = -1;
        for (int i = 0; i < boxes.size(); ++i)
            if (boxes[i].spread > 0 && (pick < 0 || boxes[i].spread > boxes[pick].spread))
                pick = i;
        if (pick < 0)
            break;
        Box box = boxes[pick];
        const int axis = box.axis;
        std::stable_sort(entries.begin() + box.first, entries.begin() + box.last,
                         [&](const Entry &p, const Entry &q) {
                             return axisOf(p.lab, axis) < axisOf(q.lab, axis);
                         });
        double total = 0;
        for (int i = box.first; i < box.last; ++i)
            total += entries[i].weight;
        double run = 0;
        int cut = box.first + 1;
        for (int i = box.first; i < box.last - 1; ++i) {
            run += entries[i].weight;
            cut = i + 1;
            if (run * 2 >= total)
                break;
        }
        Box low{box.first, cut, 0, 0}, high{cut, box.last, 0, 0};
        measure(low);
        measure(high);
        boxes[pick] = low;
        boxes.append(high);
    }

    // K-means from the boxes' weighted means; the pinned colours take part
    // but never move.
    const int fixed = int(palette.size());
    QList<Lab> centres;
    for (const QRgb c : palette)
        centres.append(toLab(c));
    for (const Box &box : boxes) {
        Lab mean;
        double w = 0;
        for (int i = box.first; i < box.last; ++i) {
            const Entry &e = entries[i];
            mean.l += e.weight * e.lab.l;
            mean.a += e.weight * e.lab.a;
            mean.b += e.weight * e.lab.b;
            w += e.weight;
        }
        centres.append({mean.l / w, mean.a / w, mean.b / w});
    }
    // Plain arrays in the loops that run entries times centres times rounds:
    // the sanitizer build runs them unoptimised.
    QList<int> owner(entries.size(), -1);
    auto assign = [&] {
        bool moved = false;
        const Lab *c = centres.constData();
        const int count = int(centres.size());
        int *own = owner.data();
        const Entry *e = entries.constData();
        for (int i = 0, n = int(entries.size()); i < n; ++i) {
            const double l = e[i].lab.l, a = e[i].lab.a, b = e[i].lab.b;
            double best = std::numeric_limits<double>::max();
            int found = 0;
            for (int k = 0; k < count; ++k) {
                const double dl = l - c[k].l, da = a - c[k].a, db = b - c[k].b;
                const double d = dl * dl + da * da + db * db;
                if (d < best) {
                    best = d;
                    found = k;
                }
            }
            moved = moved || own[i] != found;
            own[i] = found;
        }
        return moved;
    };
    for (int round = 0; round < 12 && assign(); ++round) {
        QList<Lab> sums(centres.size());
        QList<double> weights(centres.size(), 0);
        Lab *sum = sums.data();
        double *weight = weights.data();
        const Entry *e = entries.constData();
        const int *own = owner.constData();
        for (int i = 0, n = int(entries.size()); i < n; ++i) {
            Lab &s = sum[own[i]];
            s.l += e[i].weight * e[i].lab.l;
            s.a += e[i].weight * e[i].lab.a;
            s.b += e[i].weight * e[i].lab.b;
            weight[own[i]] += e[i].weight;
        }
        for (int c = fixed; c < centres.size(); ++c)
            if (weights[c] > 0)
                centres[c] = {sums[c].l / weights[c], sums[c].a / weights[c],
                              sums[c].b / weights[c]};
    }
    assign();

    // Back to RGB: a cluster most of whose pixels are one colour is that
    // colour exactly, so a flat fill keeps its own.
    QList<qint64> clusterWeight(centres.size(), 0);
    QList<int> heaviest(centres.size(), -1);
    for (int i = 0; i < entries.size(); ++i) {
        const int c = owner[i];
        clusterWeight[c] += qint64(entries[i].weight);
        if (heaviest[c] < 0 || entries[i].weight > entries[heaviest[c]].weight)
            heaviest[c] = i;
    }
    for (int c = fixed; c < centres.size(); ++c) {
        if (heaviest[c] < 0)
            continue; // nothing came to it
        const Entry &top = entries[heaviest[c]];
        const QRgb rgb = top.weight * 2 >= double(clusterWeight[c]) ? top.rgb : fromLab(centres[c]);
        const QRgb entry = offKey(rgb);
        if (!palette.contains(entry))
            palette.append(entry);
    }

    // Clusters that ended empty or on the same colour leave entries free: they
    // go to the colours drawn worst so far, pixels times distance.
    // Each colour's distance to the nearest entry so far, brought up to date
    // as entries are added.
    QList<double> gap(entries.size(), std::numeric_limits<double>::max());
    auto narrow = [&](const Lab &p) {
        double *g = gap.data();
        const Entry *e = entries.constData();
        for (int i = 0, n = int(entries.size()); i < n; ++i) {
            const double dl = e[i].lab.l - p.l, da = e[i].lab.a - p.a, db = e[i].lab.b - p.b;
            g[i] = std::min(g[i], dl * dl + da * da + db * db);
        }
    };
    for (const QRgb c : palette)
        narrow(toLab(c));
    while (palette.size() < size) {
        double worst = 0;
        int pick = -1;
        for (int i = 0; i < entries.size(); ++i) {
            if (entries[i].weight * gap[i] > worst) {
                worst = entries[i].weight * gap[i];
                pick = i;
            }
        }
        const QRgb entry = pick < 0 ? avoid : offKey(entries[pick].rgb);
        if (pick < 0 || palette.contains(entry))
            break;
        palette.append(entry);
        narrow(entries[pick].lab);
    }
    return palette;
}

/// Maps colours to the nearest entry of a palette (in OKLab), remembering
/// each answer: a picture has a few thousand colours, not 64,000.
class Nearest
{
public:
    explicit Nearest(const QList<QRgb> &palette) : m_palette(palette)
    {
        for (const QRgb c : palette)
            m_labs.append(toLab(c));
    }

    QRgb operator()(QRgb colour)
    {
        colour &= 0xFFFFFFu;
        const auto known = m_found.constFind(colour);
        if (known != m_found.cend())
            return *known;
        const Lab lab = toLab(colour);
        double best = std::numeric_limits<double>::max();
        QRgb found = colour;
        const Lab *labs = m_labs.constData();
        for (int i = 0, n = int(m_labs.size()); i < n; ++i) {
            const double dl = lab.l - labs[i].l, da = lab.a - labs[i].a, db = lab.b - labs[i].b;
            const double d = dl * dl + da * da + db * db;
            if (d < best) {
                best = d;
                found = m_palette[i];
            }
        }
        m_found.insert(colour, found);
        return found;
    }

private:
    QList<QRgb> m_palette;
    QList<Lab> m_labs;
    QHash<QRgb, QRgb> m_found;
};

} // namespace Palette

// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "ui/game_font.h"

#include <QFontDatabase>

namespace UiResources {

namespace {

void ensureFontSubstitute()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QString family = QStringLiteral("ＭＳ Ｐゴシック");
    if (!QFontDatabase::hasFamily(family))
        QFont::insertSubstitution(family, QStringLiteral("IPAPGothic"));
}

} // namespace

QFont gameFont(qreal pointSize)
{
    ensureFontSubstitute();
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSizeF(pointSize);
    font.setWeight(QFont::Bold);
    font.setItalic(false);
    font.setUnderline(false);
    // Drawn as designed, without the automatic hinter: it lays the same lines
    // at this size, and for a Japanese font it would first read hundreds of
    // reference glyphs (over a megabyte of the font file) to find its zones.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace UiResources

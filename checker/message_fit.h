// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QFont>
#include <QString>

namespace Checker {

/// How a message (H) fits into lbl_Msg: laid out with the message font at the
/// label's width, the way a word-wrapping plain-text label lays out its text.
/// Needs a QGuiApplication for the fonts.
class MessageFit
{
public:
    /// lbl_Msg's size in the game window.
    static constexpr int BoxWidth = 585;
    static constexpr int BoxHeight = 113;

    /// Measures with the game window's message font.
    MessageFit();
    explicit MessageFit(const QFont &font);

    struct Result
    {
        int linesNeeded = 0;
        int linesShown = 0;   ///< lines whose whole height lies inside the label
        int heightNeeded = 0; ///< pixels, as the label would ask for at its width
        QString firstHidden;  ///< the text of the first line that does not fit
        /// Only the start of a very long message was laid out (MaxMeasured
        /// characters): linesNeeded and heightNeeded are then lower bounds.
        bool cut = false;
    };

    /// Far more than the label can show; a longer message is measured this far.
    static constexpr qsizetype MaxMeasured = 8192;

    /// `text` as the runner gives it to the window, with CR LF for each "\".
    Result measure(const QString &text) const;

private:
    QFont m_font;
};

} // namespace Checker

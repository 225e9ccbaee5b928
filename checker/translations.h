// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QProcessEnvironment>
#include <QString>

class QTranslator;

namespace Checker {

/// The locale the C library takes messages from: the first of LC_ALL,
/// LC_MESSAGES and LANG that is set, as "ja_JP.UTF-8"; empty when none is.
QString messagesLocaleName(const QProcessEnvironment &environment);

/// Loads into `translator` the catalogue of the tools' messages for the
/// language of `localeName`, from `folder` (the one built into the program by
/// default). False, leaving the messages in English, when the language has no
/// catalogue there or the catalogue cannot be read.
bool loadCatalogue(QTranslator &translator, const QString &localeName,
                   const QString &folder = QStringLiteral(":/i18n"));

/// Installs the catalogue of the locale's messages language into the running
/// application, for the rest of its life; nothing when there is none.
void installCatalogue();

} // namespace Checker

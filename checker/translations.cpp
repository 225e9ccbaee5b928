// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "checker/translations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QTranslator>

namespace Checker {

QString messagesLocaleName(const QProcessEnvironment &environment)
{
    for (const QString &name :
         {QStringLiteral("LC_ALL"), QStringLiteral("LC_MESSAGES"), QStringLiteral("LANG")}) {
        QString value = environment.value(name);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

bool loadCatalogue(QTranslator &translator, const QString &localeName, const QString &folder)
{
    // "C" and "POSIX" are the untranslated messages, whatever QLocale makes of them.
    if (localeName.isEmpty() || localeName == u"C" || localeName.startsWith(u"C.") ||
        localeName == u"POSIX")
        return false;
    const QLocale locale(localeName);
    if (locale.language() == QLocale::C || locale.language() == QLocale::English)
        return false;
    const QString file = folder + QStringLiteral("/rufunari_") +
                         QLocale::languageToCode(locale.language()) + QStringLiteral(".qm");
    if (!QFileInfo(file).isFile())
        return false;
    // QTranslator refuses a file that is not a catalogue, or one cut short.
    return translator.load(file) && !translator.isEmpty();
}

void installCatalogue()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (loadCatalogue(*translator, messagesLocaleName(QProcessEnvironment::systemEnvironment())))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace Checker

namespace {

// The words of Qt's own command-line parser, which every --help and refused
// option shows: kept in the tools' catalogue, so that a help in Japanese is
// Japanese throughout without Qt's translations installed.
[[maybe_unused]] constexpr const char *ParserWords[] = {
    QT_TRANSLATE_NOOP("QCommandLineParser", "Displays help on commandline options."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Displays help including Qt specific options."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Displays version information."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Usage: %1"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Options:"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Arguments:"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "[options]"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unknown option '%1'."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unknown options: %1."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Missing value after '%1'."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unexpected value after '%1'."),
};

} // namespace

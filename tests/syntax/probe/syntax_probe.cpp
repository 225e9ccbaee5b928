// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// Highlights event lines with the editors' own highlighting framework and the
// event file definition, and compares the formats it gives with the expected
// ones. The definition must load without a single complaint from the framework.
//
// usage: syntax_probe <folder holding syntax/rufunari-event.xml> <cases file>
//
// A cases file holds event lines, each followed by a line "= Format:text | ...",
// the runs of text and the format the framework gives each; state carries from
// one event line to the next, as in an editor.

#include <KSyntaxHighlighting/AbstractHighlighter>
#include <KSyntaxHighlighting/Definition>
#include <KSyntaxHighlighting/Format>
#include <KSyntaxHighlighting/Repository>
#include <KSyntaxHighlighting/State>
#include <KSyntaxHighlighting/Theme>

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {

int g_complaints = 0;

void onMessage(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    std::fprintf(stderr, "framework: %s\n", qPrintable(text));
    if (type != QtDebugMsg && type != QtInfoMsg)
        ++g_complaints;
}

class Runs : public KSyntaxHighlighting::AbstractHighlighter
{
public:
    KSyntaxHighlighting::State line(const QString &text, const KSyntaxHighlighting::State &state)
    {
        m_text = text;
        m_runs.clear();
        m_formats.clear();
        return highlightLine(QStringView(text), state);
    }
    QString runs() const { return m_runs.join(QStringLiteral(" | ")); }
    /// The format of each run, in order.
    const QList<KSyntaxHighlighting::Format> &formats() const { return m_formats; }

protected:
    void applyFormat(int offset, int length, const KSyntaxHighlighting::Format &format) override
    {
        if (length <= 0)
            return;
        const QString name = format.isValid() ? format.name() : QStringLiteral("?");
        const QString piece = m_text.mid(offset, length);
        // Neighbouring pieces of one format are one run to the reader.
        if (!m_runs.isEmpty() && m_lastName == name && m_lastEnd == offset) {
            m_runs.last() += piece;
        } else {
            m_runs << name + QLatin1Char(':') + piece;
            m_formats << format;
        }
        m_lastName = name;
        m_lastEnd = offset + length;
    }

private:
    QString m_text;
    QStringList m_runs;
    QList<KSyntaxHighlighting::Format> m_formats;
    QString m_lastName;
    int m_lastEnd = -1;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: syntax_probe <definition folder> <cases file>\n");
        return 2;
    }
    qInstallMessageHandler(onMessage);

    KSyntaxHighlighting::Repository repository;
    repository.addCustomSearchPath(QString::fromLocal8Bit(argv[1]));
    const KSyntaxHighlighting::Definition definition =
        repository.definitionForName(QStringLiteral("Rufunari Event"));
    if (!definition.isValid()) {
        std::fprintf(stderr, "FAIL: no valid definition \"Rufunari Event\" in %s\n", argv[1]);
        return 1;
    }
    // Editors pick the definition by the source's name and by its MIME type.
    for (const QString &name : {QStringLiteral("story/ibent/03.rfn")}) {
        if (repository.definitionForFileName(name).name() != definition.name()) {
            std::fprintf(stderr, "FAIL: %s is not opened as \"Rufunari Event\"\n",
                         qPrintable(name));
            return 1;
        }
    }
    if (repository.definitionForMimeType(QStringLiteral("text/x-rufunari-event")).name() !=
        definition.name()) {
        std::fprintf(stderr, "FAIL: text/x-rufunari-event is not \"Rufunari Event\"\n");
        return 1;
    }
    Runs highlighter;
    highlighter.setDefinition(definition);
    highlighter.setTheme(repository.defaultTheme());

    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "FAIL: cannot read %s\n", argv[2]);
        return 2;
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    KSyntaxHighlighting::State state;
    QString last;
    int lineNumber = 0, cases = 0, failures = 0;
    bool pending = false;
    // Neighbouring fields must look different in the themes most editors start
    // with, or the author cannot tell where one field ends and the next begins.
    const QList<KSyntaxHighlighting::Theme> themes = {
        repository.theme(QStringLiteral("Breeze Light")),
        repository.theme(QStringLiteral("Breeze Dark"))};
    const auto look = [](const KSyntaxHighlighting::Format &format,
                         const KSyntaxHighlighting::Theme &theme) {
        return QStringLiteral("%1%2%3%4")
            .arg(format.textColor(theme).name(),
                 format.isBold(theme) ? QStringLiteral(" bold") : QString(),
                 format.isItalic(theme) ? QStringLiteral(" italic") : QString(),
                 format.isUnderline(theme) ? QStringLiteral(" underlined") : QString());
    };
    while (!in.atEnd()) {
        const QString text = in.readLine();
        ++lineNumber;
        if (text.startsWith(QLatin1String("= "))) {
            if (!pending) {
                std::fprintf(stderr, "%s:%d: expectation without an event line\n", argv[2],
                             lineNumber);
                return 2;
            }
            ++cases;
            const QString expected = text.mid(2);
            const QList<KSyntaxHighlighting::Format> &formats = highlighter.formats();
            for (const KSyntaxHighlighting::Theme &theme : themes) {
                for (int i = 1; i < formats.size(); ++i) {
                    if (formats[i].name() == formats[i - 1].name() ||
                        look(formats[i], theme) != look(formats[i - 1], theme))
                        continue;
                    ++failures;
                    std::printf("FAIL %s:%d: \"%s\": %s and %s look the same in %s (%s)\n", argv[2],
                                lineNumber, qPrintable(last), qPrintable(formats[i - 1].name()),
                                qPrintable(formats[i].name()), qPrintable(theme.name()),
                                qPrintable(look(formats[i], theme)));
                }
            }
            if (highlighter.runs() != expected) {
                ++failures;
                std::printf("FAIL %s:%d: \"%s\"\n  expected %s\n  got      %s\n", argv[2],
                            lineNumber, qPrintable(last), qPrintable(expected),
                            qPrintable(highlighter.runs()));
            }
            pending = false;
            continue;
        }
        last = text;
        state = highlighter.line(text, state);
        pending = true;
    }
    if (g_complaints > 0) {
        std::printf("FAIL: the framework complained %d times about the definition\n", g_complaints);
        return 1;
    }
    std::printf("%d passed, %d failed\n", cases - failures, failures);
    return failures == 0 && cases > 0 ? 0 : 1;
}

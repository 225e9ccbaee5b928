// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "support/store_fixture.h"

#include "progress/progress_store.h"
#include "progress/store_testing.h"
#include <QDir>
#include <QFile>

StoreFixture::StoreFixture() : m_before(Module1::storeConfigFolder())
{
    Module1::setStoreConfigFolder(m_config.path());
}

StoreFixture::~StoreFixture()
{
    // Whatever is still on its way lands here, not in the folder put back.
    Module1::flushProgressWrites();
    Module1::setStoreConfigFolder(m_before);
}

QString StoreFixture::folder() const
{
    return QDir(m_config.path()).filePath(QStringLiteral("Rufunari"));
}

QString StoreFixture::file() const
{
    return QDir(folder()).filePath(QStringLiteral("Rufunari.ini"));
}

QMap<QString, QString> storedText(const QString &file)
{
    QMap<QString, QString> values;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    bool inGroup = false;
    while (!in.atEnd()) {
        const QString line = QString::fromUtf8(in.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inGroup = line == QLatin1String("[setting]");
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (inGroup && eq > 0)
            values.insert(line.left(eq), line.mid(eq + 1));
    }
    return values;
}

#include "ui/ui_resources.h"

#include <QDir>
#include <QLoggingCategory>
#include <QSet>

Q_LOGGING_CATEGORY(lcUi, "rufunari.ui")

namespace UiResources {

QIcon programIcon()
{
    QIcon icon;
    // Whatever sizes the artwork comes in; the platform picks the nearest.
    const QStringList names =
        QDir(QStringLiteral(":/ui")).entryList({QStringLiteral("icon*.png")}, QDir::Files);
    for (const QString &name : names) {
        const QPixmap size = picture(QFileInfo(name).completeBaseName());
        if (!size.isNull())
            icon.addPixmap(size);
    }
    static bool reported = false;
    if (icon.isNull() && !reported) {
        reported = true;
        qCWarning(lcUi) << "no program icon is built in";
    }
    return icon;
}

QCursor handCursor()
{
    const QPixmap hand = picture(QStringLiteral("hand"));
    if (hand.isNull())
        return QCursor(Qt::PointingHandCursor);
    return QCursor(hand, handHotSpot.x(), handHotSpot.y());
}

QPixmap picture(const QString &name)
{
    const QString path = QStringLiteral(":/ui/%1.png").arg(name);
    QPixmap pixmap(path);
    if (pixmap.isNull()) {
        // Once per picture: windows are made again and again.
        static QSet<QString> reported;
        if (!reported.contains(name)) {
            reported.insert(name);
            qCWarning(lcUi) << "cannot read the built-in picture" << path;
        }
    }
    return pixmap;
}

} // namespace UiResources

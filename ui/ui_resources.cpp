#include "ui/ui_resources.h"

#include <QDir>
#include <QLoggingCategory>
#include <QSet>

Q_LOGGING_CATEGORY(lcUi, "rufunari.ui")

namespace UiResources {

QIcon programIcon()
{
    // Made once and shared by every window. Each size is named by its file and
    // read only when something asks for that size.
    static const QIcon icon = [] {
        QIcon sizes;
        const QStringList names =
            QDir(QStringLiteral(":/ui")).entryList({QStringLiteral("icon*.png")}, QDir::Files);
        for (const QString &name : names) {
            bool ok = false;
            const int side = QFileInfo(name).completeBaseName().mid(4).toInt(&ok);
            if (ok && side > 0)
                sizes.addFile(QStringLiteral(":/ui/") + name, QSize(side, side));
        }
        if (sizes.isNull())
            qCWarning(lcUi) << "no program icon is built in";
        return sizes;
    }();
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

// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "ui/ui_resources.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QLoggingCategory>
#include <QScreen>
#include <QSet>

#include <algorithm>
#include <iterator>
#include <optional>

Q_LOGGING_CATEGORY(lcUi, "rufunari.ui")

namespace {

// A built-in picture, named as the PNG it is. Left to find the format out, the
// reader would load every image plugin there is to ask each one.
QPixmap readPng(const QString &file)
{
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

} // namespace

namespace UiResources {

QIcon programIcon()
{
    // Made once and shared by every window. A window hands every size it has
    // to the desktop, so all of them are read at once.
    static const QIcon icon = [] {
        QIcon sizes;
        // Looked up by name: listing the resource folder would read every
        // picture in it, and with them most of the executable.
        for (const int side : {16, 22, 24, 32, 48, 64}) {
            const QString file = QStringLiteral(":/ui/icon%1.png").arg(side);
            if (side > windowIconSize || !QFileInfo::exists(file))
                continue;
            if (const QPixmap pixmap = readPng(file); !pixmap.isNull())
                sizes.addPixmap(pixmap);
        }
        if (sizes.isNull())
            qCWarning(lcUi) << "no program icon is built in";
        return sizes;
    }();
    return icon;
}

namespace {

// Made once for every hot spot of every window, and again for a new density;
// let go with the application, which a cursor cannot outlive.
std::optional<QCursor> &madeHandCursor()
{
    static std::optional<QCursor> made;
    return made;
}

} // namespace

DensityNotifier &DensityNotifier::instance()
{
    static DensityNotifier notifier;
    return notifier;
}

void onDensityChange(QObject *control, const std::function<void()> &retake)
{
    QObject::connect(&DensityNotifier::instance(), &DensityNotifier::densityChanged, control,
                     retake);
}

void densityChanged()
{
    madeHandCursor().reset();
    emit DensityNotifier::instance().densityChanged();
}

QCursor handCursor()
{
    std::optional<QCursor> &made = madeHandCursor();
    if (made)
        return *made;
    static const bool dropped = [] {
        qAddPostRoutine([] { madeHandCursor().reset(); });
        return true;
    }();
    Q_UNUSED(dropped);

    const QPixmap hand = picture(QStringLiteral("hand"));
    if (hand.isNull()) {
        made = QCursor(Qt::PointingHandCursor);
        return *made;
    }
    // The X11 backend hands the hot spot to the server as it is, in the
    // picture's own pixels, while the others take it in window pixels.
    const qreal scale =
        windowScale() *
        (QGuiApplication::platformName() == QLatin1String("xcb") ? hand.devicePixelRatio() : 1);
    made = QCursor(hand, qRound(handHotSpot.x() * scale), qRound(handHotSpot.y() * scale));
    return *made;
}

namespace {

qreal g_windowScale = 1;

// The largest device pixel ratio of the screens, 1 without a screen.
qreal screensDensity()
{
    qreal density = 1;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const QList<QScreen *> screens = QGuiApplication::screens();
        for (const QScreen *screen : screens)
            density = std::max(density, screen->devicePixelRatio());
    }
    return density;
}

} // namespace

qreal windowScale()
{
    return g_windowScale;
}

void setWindowScale(qreal scale)
{
    g_windowScale = scale > 0 ? scale : 1;
}

qreal screenDensity()
{
    return screensDensity() * g_windowScale;
}

QPixmap picture(const QString &name)
{
    return picture(name, g_windowScale);
}

QPixmap picture(const QString &name, qreal scale)
{
    // The drawing rendered for the density of the screen, or the next denser
    // one; past the densest there is, Qt enlarges that. Its device pixel ratio
    // keeps its size on the window that of the plain picture.
    struct Density
    {
        qreal ratio;
        const char *suffix;
    };
    constexpr Density densities[] = {{1, ""}, {1.5, "@1.5x"}, {2, "@2x"}};
    const qreal screens = screensDensity();
    const qreal wanted = screens * scale;
    const Density *pick = &densities[std::size(densities) - 1];
    for (const Density &d : densities) {
        if (d.ratio >= wanted - 0.01) {
            pick = &d;
            break;
        }
    }

    // The pictures once made, dropped with the application (pixmaps cannot
    // outlive it).
    static QHash<QString, QPixmap> made;
    static const bool dropped = [] {
        qAddPostRoutine([] { made.clear(); });
        return true;
    }();
    Q_UNUSED(dropped);
    // Qt draws a pixmap at its own ratio to the screen's: a picture drawn for
    // twice the density, shown at twice the size on a plain screen, is drawn
    // pixel for pixel at a ratio of 1.
    const qreal ratio = pick->ratio * screens / wanted;
    const QString key =
        name + QLatin1String(pick->suffix) + QLatin1Char('/') + QString::number(ratio);
    if (const auto known = made.constFind(key); known != made.constEnd())
        return *known;

    const QString path = QStringLiteral(":/ui/%1.png").arg(name);
    QPixmap pixmap =
        readPng(QStringLiteral(":/ui/%1%2.png").arg(name, QLatin1String(pick->suffix)));
    if (pixmap.isNull() && pick->ratio != 1) {
        pixmap = readPng(path);
        pixmap.setDevicePixelRatio(screens / wanted);
    } else {
        pixmap.setDevicePixelRatio(ratio);
    }
    if (pixmap.isNull()) {
        // Once per picture: windows are made again and again.
        static QSet<QString> reported;
        if (!reported.contains(name)) {
            reported.insert(name);
            qCWarning(lcUi) << "cannot read the built-in picture" << path;
        }
        return pixmap;
    }
    made.insert(key, pixmap);
    return pixmap;
}

} // namespace UiResources

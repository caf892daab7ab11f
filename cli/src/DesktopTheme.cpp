#include "DesktopTheme.h"

#include <QtGui/private/qgenericunixservices_p.h>
#include <QtGui/private/qgenericunixthemes_p.h>
#include <qpa/qplatformtheme.h>

#include <QByteArrayList>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace cli {

namespace {

// The platform themes that Qt's desktop platforms try, in their order, for the desktop that
// the session names. The offscreen platform that the commands run on names no desktop.
QStringList PlatformThemeNames()
{
    QStringList names;
    const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORMTHEME");
    if (!chosen.isEmpty())
        names.append(chosen);
    const QByteArray desktop = QGenericUnixServices().desktopEnvironment();
    const QByteArrayList gtkDesktops { "GNOME", "X-CINNAMON", "UNITY", "MATE", "XFCE", "LXDE" };
    for (const QByteArray &name : desktop.split(':')) {
        if (gtkDesktops.contains(name)) {
            names.append(QStringLiteral("gtk3"));
            names.append(QStringLiteral("gnome"));
        } else {
            // Any other desktop by its own name, lower case: "KDE" gives Qt's "kde" theme.
            const QString lower = QString::fromLatin1(name.toLower());
            names.append(lower.startsWith(QLatin1String("x-")) ? lower.mid(2) : lower);
        }
    }
    names.append(QStringLiteral("generic"));
    return names;
}

} // namespace

QString DesktopIconThemeName()
{
    for (const QString &name : PlatformThemeNames()) {
        const std::unique_ptr<QPlatformTheme> theme(QGenericUnixTheme::createUnixTheme(name));
        if (theme)
            return theme->themeHint(QPlatformTheme::SystemIconThemeName).toString();
    }
    return {};
}

} // namespace cli

#include "DesktopTheme.h"

#include <QtGui/private/qgenericunixthemes_p.h>
#include <qpa/qplatformtheme.h>

#include <QStringList>
#include <QVariant>

#include <memory>

namespace cli {

QString DesktopIconThemeName()
{
    // The desktop platforms choose among these in this order; the offscreen platform that the
    // commands run on knows none of them.
    QStringList names = QGenericUnixTheme::themeNames();
    const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORMTHEME");
    if (!chosen.isEmpty())
        names.prepend(chosen);
    for (const QString &name : names) {
        const std::unique_ptr<QPlatformTheme> theme(QGenericUnixTheme::createUnixTheme(name));
        if (theme)
            return theme->themeHint(QPlatformTheme::SystemIconThemeName).toString();
    }
    return {};
}

} // namespace cli

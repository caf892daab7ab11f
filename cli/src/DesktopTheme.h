#pragma once

#include <QString>

namespace cli {

// The icon theme that the desktop names, read as Qt's desktop platforms read it (KDE's
// kdeglobals, GNOME's default, the generic one); empty when none is named.
QString DesktopIconThemeName();

} // namespace cli

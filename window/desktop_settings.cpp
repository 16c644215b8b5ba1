/*
 * Gives the application object its version, desktop file name, icon and tooltip style, then points
 * Qt's user settings at a path that cannot hold files.
 */
#include "window/desktop_settings.hpp"

#include "empreinte_version.h"

#include <QApplication>
#include <QIcon>
#include <QProxyStyle>
#include <QSettings>

namespace {

class ToolTipTiming : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // One hint is answered here; the others go to the proxied style, so the desktop's look
        // stays.
        if (hint == SH_ToolTip_WakeUpDelay)
            return 500;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void ApplyDesktopSettings(QApplication& application) {
    application.setApplicationVersion(QStringLiteral(EMPREINTE_VERSION));
    application.setDesktopFileName(QStringLiteral("empreinte"));
    QIcon icon;
    for (int side : {16, 32, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icon/empreinte-%1.png").arg(side), QSize(side, side));
    application.setWindowIcon(icon);
    // The application takes ownership of the style, so nothing here deletes it.
    application.setStyle(new ToolTipTiming);
    KeepSettingsOffDisk();
}

// Qt applies a new path to QSettings objects made afterwards, not to existing ones.
void KeepSettingsOffDisk() {
    // A folder that can never be made: Qt's settings files cannot be written under it, and
    // none is read from it.
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
}

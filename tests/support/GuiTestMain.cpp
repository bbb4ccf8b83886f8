// The widget and end-to-end test programs share one QApplication on the offscreen platform,
// so they run without a display (also when ctest lists them at build time). Qt's settings
// (the file chooser keeps its history there) go to a folder of the run's own, never into the
// user's home.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settingsHome(QDir::tempPath() + QStringLiteral("/orvane-test-settings-XXXXXX"));
    if (!settingsHome.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsHome.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsHome.path());

    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

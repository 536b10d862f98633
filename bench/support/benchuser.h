#pragma once
// Window benchmarks run as a user of their own (see the tests' ScratchUser),
// on the offscreen platform or the virtual display.

#include "../../tests/support/scratchuser.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>
#include <functional>

inline ScratchUser &scratch()
{
    static ScratchUser user;
    return user;
}

// Call before the application object is made. onDisplay: the real window
// on the virtual display when there is one; else offscreen.
inline void becomeScratchUser(bool onDisplay = false)
{
    qputenv("QT_QPA_PLATFORM", onDisplay && !qEnvironmentVariableIsEmpty("DISPLAY") ? "xcb" : "offscreen");
    scratch().become();
}

// main() of a window benchmark: the scratch user, the application, the
// benchmarks; then whatever must go before the application does.
template<typename App>
int runAsScratchUser(int argc, char **argv, const std::function<void()> &beforeExit = {}, bool onDisplay = false)
{
    becomeScratchUser(onDisplay);
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit)
        beforeExit();
    return 0;
}

// The settings of a start on bank that shows "[ All notes ]" and no welcome
// window: a returning user's, already asked about a recording hotkey. The
// first start's question is modal, and no benchmark answers it.
inline void storeStartSettingsFor(const QString &bank)
{
    const QString folder = scratch().filePath(QStringLiteral("config/com.brisquel.murmelbox"));
    QDir().mkpath(folder);
    QJsonObject form1{{"storeFolderPath", QJsonObject{{"Text", bank}}},
                      {"cbFreshInstall", QJsonObject{{"Checked", "0"}}},
                      {"folders", QJsonObject{{"Tag", "0"}}},
                      {"mmShowSplash", QJsonObject{{"Checked", "0"}}}};
    QJsonObject hotkeys{{"firstHotkeyOffer", QJsonObject{{"Done", "1"}}}};
    QFile f(folder + QStringLiteral("/appconfig.json"));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(QJsonDocument(QJsonObject{{"TApplication", QJsonObject{{"Form1", form1}, {"hotkeySettingsForm", hotkeys}}}})
                .toJson());
}

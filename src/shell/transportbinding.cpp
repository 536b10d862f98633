/*
 * Connects the transport logic to the main window: its actions, menus, panel buttons, position
 * slider, encoder settings and keypad key. The widgets are made first, then the Transport that
 * draws on them, then the bindings, which need both. User commands go from an action to the
 * Transport, whose state comes back through the widgets. The controller's signals frame the
 * session: started leads to the warm-up and start-up, aboutToClose to finishing and saving.
 * Playback speed takes another way, through the stored setting.
 */
#include "shell/transportbinding.h"
#include "app/actionnames.h"

#include "shell/encodersettingswindow.h"
#include "audio/mediaengine.h"
#include "audio/player.h"
#include "shell/warmupwindow.h"
#include "general/paths.h"
#include "panes/notegrid.h"
#include "shell/inputmenu.h"
#include "audio/lamehelp.h"
#include "shell/mainactions.h"
#include "shell/mainwindow.h"
#include "shell/mediapanel.h"
#include "shell/waveformbinding.h"
#include "general/jsonpropstorage.h"
#include "app/maincontroller.h"
#include "app/mainsettings.h"
#include "shell/positionslider.h"
#include "app/transport.h"
#include "shell/transportwidgets.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QDir>
#include <QMenu>
#include <QToolButton>

TransportBinding::TransportBinding(MainWindow &window)
    : QObject(&window)
    , m_window(window)
    , m_widgets(new TransportWidgets(window))
{
    // The one widgets object fills three of the constructor's parameters, so it has to exist
    // before the Transport does.
    m_transport = new Transport(window.controller(), window.statusLine(), window.prompter(), *m_widgets, *m_widgets,
                                *m_widgets, this);
    // Until it has a player, the slider swallows mouse presses and leaves keys to the plain
    // slider.
    m_widgets->slider()->setPlayer(&m_transport->player());
    bindActions();
    bindTransportExtras();
    // Installed on the application and not on the window, since key events are delivered to the
    // focused child widget. It comes last, when the record action is already bound.
    qApp->installEventFilter(this);
}

TransportBinding::~TransportBinding() = default;

void TransportBinding::bindActions()
{
    MainActions &a = m_window.actions();
    Transport &t = *m_transport;
    // Connects without enabling and hands the action back, so that the loop below can enable the
    // ones in its list. The stop-whatever action is bound outside that list and keeps the enabled
    // state it has.
    auto on = [&a, this](const QString &name, auto handler) {
        QAction *action = a[name];
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    for (QAction *action :
         {on(Action::recordNew, [&t] { t.recordNew(); }),
          on(Action::stopAndSaveRecording, [&t] { t.stopAndSaveRecording(); }),
          on(Action::abortRecording, [&t] { t.abortRecording(); }),
          on(Action::playCurrentNote, [&t] { t.playCurrentNote(); }),
          on(Action::stopPlayback, [&t] { t.stopPlayback(); }),
          on(Action::toggleRecording, [&t] { t.toggleRecording(); }),
          on(Action::togglePlayLast, [&t] { t.togglePlayLast(); })})
        action->setEnabled(true);
    on(Action::stopWhatever, [&t] { t.stopWhatever(); });
    // Menu items without an action of their own.
    QAction *stopWhatever = a[Action::stopWhatever];
    // These items trigger the action and do not call the Transport themselves, so there is one
    // handler to change.
    for (const QString &item : {MainMenu::stopPlaying, NoteMenu::abort})
        connect(a[item], &QAction::triggered, stopWhatever, &QAction::trigger);
    // Only the controls follow the state; the actions stay enabled.
    m_widgets->setTransportState(TransportState::Stopped);

    // The hooks are told apart by position alone: is the move panel open, hide it, put the window
    // out of sight, close the window. Swapping the last two would compile and make one do the
    // other's work.
    t.setEscapeHooks({
        [this] {
            // Looked up by name at the time of the call, so the panel may be made after this
            // binding; without one it counts as closed.
            const QWidget *panel = m_window.findChild<QWidget *>(QStringLiteral("moveToFolderPanel"));
            return panel && panel->isVisible();
        },
        [this] {
            if (QWidget *panel = m_window.findChild<QWidget *>(QStringLiteral("moveToFolderPanel")))
                panel->hide();
        },
        [this] {
            // Without a usable tray action the window is minimised the ordinary way, so the user
            // can still get it back.
            QAction *tray = m_window.actions()[Action::minimizeToTray];
            if (tray->isEnabled())
                tray->trigger();
            else
                m_window.showMinimized();
        },
        [this] { m_window.close(); },
    });

    connect(m_window.noteGrid(), &NoteGrid::seekRelative, this, [&t](int percent) { t.seekRelative(percent); });
    connect(&t, &Transport::inputLevelChanged, m_widgets, &TransportWidgets::setInputLevel);

    QAction *lame = a[MainMenu::lameParameters];
    lame->setEnabled(true);
    connect(lame, &QAction::triggered, this, &TransportBinding::openLameParameters);

    // Without a settings menu there is no input menu either, and m_inputMenu stays null; the start
    // handler below tests for that.
    if (QMenu *settings = a.menu(MainMenu::settings)) {
        auto *inputs = new QMenu(QStringLiteral("Recording &input"), settings);
        inputs->setObjectName(MainMenu::recordingInput);
        inputs->menuAction()->setObjectName(MainMenu::recordingInput);
        // Inserted before the encoder item, which is why that action is fetched first.
        settings->insertMenu(lame, inputs);
        m_inputMenu = new InputMenu(inputs, t);
    }

    MainController &c = m_window.controller();
    connect(&c.ticker(), &Ticker::importDue, this,
            [this] { m_window.actions()[Action::importAndRefresh]->trigger(); });
    // The order counts: the warm-up window is modal, so startUp runs after it has closed, and the
    // input menu is refreshed after startUp.
    connect(&c, &MainController::started, this, [this, &t] {
        showSoundInit();
        t.startUp();
        if (m_inputMenu)
            m_inputMenu->refresh();
    });
    // Whatever recording or playback still has to finish comes first, then the encoder settings
    // are written.
    connect(&c, &MainController::aboutToClose, this, [&t] {
        t.finishBeforeQuit();
        t.writeLameSettings();
    });
}

void TransportBinding::bindTransportExtras()
{
    MainActions &a = m_window.actions();
    Transport &t = *m_transport;
    // Negative seconds go back. The 5 and 30 here are repeated in the button captions and spoken
    // names below, so they must be changed together.
    connect(a[Action::skipBack], &QAction::triggered, this, [&t] { t.skipSeconds(-5); });
    connect(a[Action::skipForward], &QAction::triggered, this, [&t] { t.skipSeconds(30); });
    connect(a[Action::togglePauseRecording], &QAction::triggered, this, [&t] { t.togglePauseRecording(); });
    MediaControlPanel *panel = m_window.mediaPanel();
    panel->addButton(QStringLiteral("sbPause"), QStringLiteral("PAUSE"), QStringLiteral("Pause recording"),
                     a[MainMenu::pauseRecording]);
    panel->addButton(QStringLiteral("sbSkipBack"), QStringLiteral("\u00AB 5s"), QStringLiteral("Back 5 seconds"),
                     a[MainMenu::skipBack]);
    panel->addButton(QStringLiteral("sbSkipForward"), QStringLiteral("30s \u00BB"),
                     QStringLiteral("Forward 30 seconds"), a[MainMenu::skipForward]);
    bindSpeed();
    m_waveform = new WaveformBinding(m_window, t, this);
    // The state is the same, but the call in bindActions came before these buttons existed and
    // passed them over. Setting it again gives them their enabled state.
    m_widgets->setTransportState(m_widgets->transportState());

    // A note filed while the window is in sight asks for its title in place;
    // nothing waits for it, and nothing shows while the window is hidden.
    connect(&t, &Transport::noteRecorded, this, [this](const QString &mp3) {
        MainController &c = m_window.controller();
        // A minimised window can still count as visible, so both are tested. An open modal window
        // would keep input from the grid, and a closing program should not start an edit.
        if (c.settings().flag(MainEntry::titleAfterRecording) && !c.isClosing() && m_window.isVisible()
            && !m_window.isMinimized() && !QApplication::activeModalWidget())
            m_window.noteGrid()->editTitleInPlace(mp3);
    });
}

void TransportBinding::bindSpeed()
{
    MainActions &a = m_window.actions();
    JsonPropStorage &settings = m_window.controller().settings();
    // The speed commands write the stored setting and touch no control. The change signal
    // connected below then brings the menu and the button up to date, also when the setting is
    // changed from elsewhere.
    const auto setSpeed = [&settings](int percent) { settings.setValue(MainEntry::playbackSpeed, percent); };
    const auto current = [&settings] { return settings.integer(MainEntry::playbackSpeed); };
    connect(a[Action::playFaster], &QAction::triggered, this,
            [=] { setSpeed(Player::nextSpeedStep(current(), +1)); });
    connect(a[Action::playSlower], &QAction::triggered, this,
            [=] { setSpeed(Player::nextSpeedStep(current(), -1)); });
    for (const int percent : Player::speedSteps())
        connect(a[MainMenu::speedStep(percent)], &QAction::triggered, this, [=] { setSpeed(percent); });
    // Made with an empty caption and no action: a click opens the menu, and showSpeed at the end
    // of this method fills in the caption.
    QToolButton *button = m_window.mediaPanel()->addButton(QStringLiteral("sbSpeed"), QString(),
                                                           QStringLiteral("Playback speed"), nullptr);
    button->setMenu(a.menu(MainMenu::playbackSpeed));
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolTip(QStringLiteral("Playback speed (Alt+Up, Alt+Down)"));
    // The signal comes for other settings too, hence the test of the name.
    connect(&settings, &JsonPropStorage::valueChanged, this, [this](const QString &name) {
        if (name == MainEntry::playbackSpeed.name)
            showSpeed();
    });
    showSpeed();
}

void TransportBinding::showSpeed()
{
    // The player holds the speed to the steps; the controls show what it plays at.
    const int shown = m_transport->player().speedPercent();
    // setChecked does not emit triggered, which the step items are connected to, so marking the
    // current step does not write the setting again. A speed that matches no step leaves them all
    // unchecked.
    for (const int step : Player::speedSteps())
        m_window.actions()[MainMenu::speedStep(step)]->setChecked(step == shown);
    if (auto *button = m_window.mediaPanel()->findChild<QToolButton *>(QStringLiteral("sbSpeed"))) {
        button->setText(Player::speedText(shown));
        button->setAccessibleName(QStringLiteral("Playback speed ") + Player::speedText(shown));
    }
}

bool TransportBinding::eventFilter(QObject *watched, QEvent *event)
{
    // On X11 a keypad key never matches a keypad shortcut (the platform
    // offers it without the keypad flag), so Num * reaches the focused
    // widget as a plain key press: it is taken here for aRecordNew.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // An asterisk typed on the main keys lacks the keypad flag and still reaches a text field.
        // The window test leaves the key to dialogs, which are windows of their own.
        if (key->key() == Qt::Key_Asterisk && (key->modifiers() & Qt::KeypadModifier)
            && static_cast<QWidget *>(watched)->window() == &m_window) {
            m_window.actions()[Action::recordNew]->trigger();
            // Swallowed, so the focused widget does not also take the key as typed text.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TransportBinding::showSoundInit()
{
    const QString init = m_window.controller().initSoundPath();
    WarmUpWindow form(
        [this, init] {
            // The path is quoted because it may contain spaces, which would otherwise split the
            // command. The window calls this back; nothing is opened while it is being built.
            m_transport->engine().mciCommand(QStringLiteral("open \"") + QDir::toNativeSeparators(init) +
                                             QStringLiteral("\" type mpegvideo alias tinySilence"));
        },
        &m_window);
    form.exec();
    // The notice took the activation; the main window gets it back.
    m_window.activateWindow();
}

void TransportBinding::openLameParameters()
{
    EncoderSettingsWindow form(m_transport->lame(), &m_transport->lameStorage(), &m_window);
    // The encoder path is asked for when the help is requested, so a path changed since the window
    // opened is the one used.
    form.setLongHelpRoutine([this] {
        runLameLongHelp(m_window.controller().encoderPath(), appConfigFile(QStringLiteral("lame-longhelp.txt")),
                        m_window.controller().desktopShell(), this);
    });
    form.exec();
    // Written however the window was closed, as the result of exec is not looked at.
    m_transport->writeLameSettings();
}

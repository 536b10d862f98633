#include "app/maincontroller.h"

#include "general/paths.h"
#include "general/prompter.h"
#include "general/statusline.h"
#include "general/text.h"
#include "app/mainsettings.h"
#include "general/messagetext.h"
#include "notebank/importer.h"
#include "notebank/importfoldersettings.h"
#include "app/startup.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QSet>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

MainController::MainController(StatusLine &status, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_status(status)
    , m_prompter(prompter)
    , m_settings(mainWindowName, mainWindowEntries())
    , m_importSettings(importFoldersWindowName, importFoldersEntries())
    , m_bank(status, prompter)
    , m_operations(m_bank, prompter, status, m_noDesktop)
    , m_recent(m_settings)
    , m_ticker(status)
    , m_programFolder(::programFolder())
{
    connect(&m_ticker, &Ticker::firstTimeDue, this, [this] {
        if (m_settings.flag(MainEntry::showSplash))
            Q_EMIT firstTimeWindowDue();
    });
    m_ticker.setImportAlways(m_settings.flag(MainEntry::importAlways));
    connect(&m_settings, &JsonPropStorage::valueChanged, this, [this](const QString &name, const QVariant &value) {
        if (name == MainEntry::importAlways.name)
            m_ticker.setImportAlways(value.toBool());
    });
    bindBankToSettings();
}

MainController::~MainController() = default;

QString MainController::loadingText()
{
    return QStringLiteral("Loading ...");
}

NoteOperations &MainController::operations()
{
    NoteOperationSettings &s = m_operations.settings;
    s.askNoteDeletion = m_settings.flag(MainEntry::askOnNoteDeletion);
    s.askMultiDelete = m_settings.flag(MainEntry::askOnMultipleDeletion);
    s.exportWithTitle = m_settings.flag(MainEntry::exportWithTitle);
    s.closing = m_isClosing;
    return m_operations;
}

SelectedNotes &MainController::selectedNotes()
{
    operations(); // the settings as they are now
    return m_selectedNotes;
}

QStringList MainController::importFolderRows() const
{
    return m_importSettings.lines(importFoldersEntry);
}

QString MainController::initSoundPath() const
{
    return shippedPath(m_programFolder, QStringLiteral("init.mp3"));
}

void MainController::bindBankToSettings()
{
    connect(&m_bank, &NoteBank::foldersToHideChanged, this,
            [this](const QString &set) { m_settings.setValue(MainEntry::foldersToHide, set); });
    connect(&m_lists, &BankLists::currentFolderChanged, this,
            [this](const QString &folder) { m_settings.setValue(MainEntry::currentFolder, folder); });
    connect(&m_lists, &BankLists::folderRowTagReset, this,
            [this] { m_settings.setValue(MainEntry::folderRow, 0); });
    connect(&m_bank, &NoteBank::noteBankOpened, this, [this](const QString &path) {
        m_settings.setValue(MainEntry::storeFolderPath, path);
        m_recent.addRecentNoteBank(path);
        if (hasStarted())
            m_watcher.watch(path);
    });
    connect(&m_settings, &JsonPropStorage::valueChanged, this, [this](const QString &name, const QVariant &v) {
        if (name == MainEntry::listHiddenFolders.name)
            m_bank.setListHiddenFolders(v.toBool());
        else if (name == MainEntry::foldersToHide.name)
            m_bank.setFoldersToHide(v.toString());
    });
}

MainController::Start MainController::start()
{
    setAppName(QStringLiteral("murmelbox"));
    m_isClosing = false;

    // Before anything is read, decided or written: a refused copy leaves the
    // bank, the settings file and the running copy as they are.
    m_instance = std::make_unique<SingleInstance>();
    const bool claimed = m_instance->claim();
    if (!claimed && !peekStoredFlag(appConfigJson(), mainWindowName, MainEntry::allowMultipleCopies)) {
        m_isClosing = true;
        if (!m_instance->refusal().isEmpty()) {
            // Not another copy: a socket name that cannot be taken safely.
            m_prompter.showError(QStringLiteral("Murmelbox cannot make sure that it runs only once, so it does not "
                                                "start:|") + m_instance->refusal());
            return Start::Refused;
        }
        // The running copy comes to the front: a user who hid it without a
        // way back gets it back by starting the program again.
        sendToRunningCopy(m_instance->serverPath(), QByteArrayLiteral("show"), 1000);
        m_prompter.showError(QStringLiteral("Murmelbox is already running."));
        return Start::Refused;
    }

    m_commands.listenTo(*m_instance);
    loadConfig();
    m_encoderPath = locateEncoder(m_programFolder);
    m_operations.loadAccentTable(appConfigFile(QStringLiteral("unaccent.txt")));
    if (!locateNoteBank()) {
        m_isClosing = true;
        return Start::Refused;
    }
    m_created = true;
    // The window's first frame comes before the first activation opens the
    // bank, which takes a while for a large one: it says so, never showing
    // empty lists without a word.
    m_status.setStatusText(loadingText());
    return Start::Running;
}

void MainController::loadConfig()
{
    QDir().mkpath(appConfigFolder());
    m_settings.setFileName(appConfigJson());
    // The import folders window keeps its list in the same file; read here
    // for the import on start, written by that window.
    m_importSettings.setFileName(appConfigJson());
    const JsonPropStorage::ReadResult read = m_settings.read();
    // Read before the first write, which would otherwise store an empty list
    // (after the main read, which moves a damaged file aside and says so).
    m_importSettings.read();
    if (read == JsonPropStorage::ReadResult::Damaged) {
        const QString copy = m_settings.damagedCopyPath();
        m_pendingNotice = copy.isEmpty()
                              ? QStringLiteral("The settings file was damaged; built-in settings are in use.")
                              : QStringLiteral("The settings file was damaged and kept as %1; built-in settings "
                                               "are in use.")
                                    .arg(QFileInfo(copy).fileName());
    }
}

bool MainController::locateNoteBank()
{
    const QString path =
        chooseNoteBankFolder(m_startBank.isEmpty() ? m_settings.text(MainEntry::storeFolderPath) : m_startBank,
                             defaultNoteBankPath());
    if (!claimNoteBank(path))
        return false;
    m_settings.setValue(MainEntry::storeFolderPath, path);
    writeSettings();
    m_bank.setNoteBankPath(path);
    if (m_settings.flag(MainEntry::freshInstall))
        installSamplesOnce();
    return true;
}

void MainController::fileSamples(const SampleInstall &installed)
{
    if (installed.notes.isEmpty())
        return;
    const QHash<QString, QString> titles = readSampleTitles(shippedPath(m_programFolder, QStringLiteral("sample-titles.txt")));
    // The folder the first start shows (its first user folder, row 3 of the grid).
    m_bank.prepareFolders();
    const QString folder = m_bank.readFolderNames().value(0);
    // A record left from an earlier life of the bank stays the only one.
    QSet<QByteArray> recorded;
    for (const QByteArray &line : m_bank.readDetailsLines())
        recorded.insert(detailsLineName(line).toByteArray());
    for (const auto &[sample, note] : installed.notes) {
        const QString title = titles.value(sample);
        if (!title.isEmpty() && !recorded.contains(QFile::encodeName(note)))
            m_bank.appendNoteDetails({note, title, QString(), folder});
    }
}

bool MainController::claimNoteBank(const QString &path)
{
    if (m_bankHold.holds(path))
        return true;
    BankOpenLock hold;
    QString holder;
    if (hold.claim(path, &holder)) {
        m_bankHold = std::move(hold);
        return true;
    }
    // The copy that has it comes to the front where it still answers.
    if (m_instance)
        sendToRunningCopy(m_instance->serverPath(), QByteArrayLiteral("show"), 1000);
    m_prompter.showError(QStringLiteral("This note bank is open in another copy of Murmelbox (%1):|%2")
                             .arg(holder, path));
    return false;
}

void MainController::installSamplesOnce()
{
    fileSamples(installSamples(shippedPath(m_programFolder, QStringLiteral("samples")), m_bank.noteBankPath()));
    m_settings.setValue(MainEntry::folderRow, 3);
    m_settings.setValue(MainEntry::freshInstall, false);
    writeSettings();
}

bool MainController::firstActivation()
{
    if (!m_created || m_isClosing || !m_runOnce.firstTime(QStringLiteral("activate")))
        return false;
    Q_EMIT activating();
    m_settings.setValue(MainEntry::windowPosition, QStringLiteral("poDesigned"));
    m_bank.setNoteBankPath(m_settings.text(MainEntry::storeFolderPath));
    m_bank.setFoldersToHide(m_settings.text(MainEntry::foldersToHide));
    m_bank.setListHiddenFolders(m_settings.flag(MainEntry::listHiddenFolders));

    // Waiting recordings come in before the lists are first built; no notice here.
    m_importSettings.read();
    if (m_settings.flag(MainEntry::importOnStart))
        Importer(m_bank, m_prompter).importFromAllFolders(importFolderRows());

    m_status.setStatusText(loadingText()); // again: the import may have used the line
    m_startState = StartState::LoadingBank;
    connect(&m_bank, &NoteBank::loaded, this, &MainController::showLoadedBank, Qt::SingleShotConnection);
    m_bank.startLoading();
    return true;
}

// A large bank is a while sorting, matching every note with its record and
// building the whole list, and watching its folder: its first screenful is
// shown first. Each step runs in a turn of its own, so that a key or a click
// made meanwhile is answered between them.
void MainController::startStep(void (MainController::*step)())
{
    QTimer::singleShot(1, this, [this, step] {
        if (!m_isClosing)
            (this->*step)();
    });
}

void MainController::showLoadedBank()
{
    if (m_isClosing)
        return;
    m_bank.takeLoaded();
    m_lists.reloadFolderList();
    const int row = m_settings.integer(MainEntry::folderRow);
    if (row >= 0 && row < m_lists.folders().rowCount())
        m_lists.folderSelection().setCurrentIndex(m_lists.folders().index(row, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_lists.showFolder(m_lists.selectedFolderName());
    if (m_bank.records().noteCount() >= m_largeBank) {
        constexpr int screenful = 128; // rows, on the tallest screens
        m_lists.showNewestNotes(screenful);
        Q_EMIT firstRowsListed();
        startStep(&MainController::sortNotes);
        return;
    }
    startStep(&MainController::fillLists);
}

void MainController::sortNotes()
{
    // The names are worked out on another thread and put in order here.
    auto *sorting = new QFutureWatcher<QList<quint32>>(this);
    connect(sorting, &QFutureWatcherBase::finished, this, [this, sorting, version = m_bank.records().namesVersion()] {
        sorting->deleteLater();
        if (m_isClosing)
            return;
        m_bank.records().takeNameOrder(sorting->result(), version);
        startStep(&MainController::fillLists);
    });
    sorting->setFuture(QtConcurrent::run([names = m_bank.records().names()]() mutable {
        QList<quint32> order = NoteRecords::newestFirstOrder(names);
        // Let go of the names first, so that putting them in order copies none.
        names = QByteArrayList();
        return order;
    }));
}

void MainController::fillLists()
{
    m_lists.refreshNoteList();
    m_lists.recountFolders();
    m_status.clearStatusText();
    Q_EMIT listsFilled();
    startStep(&MainController::watchBank);
}

void MainController::watchBank()
{
    m_watcher.watch(m_bank.noteBankPath());
    startStep(&MainController::finishStart);
}

void MainController::finishStart()
{
    for (const StoredEntry &dialog : {MainEntry::exportTo, MainEntry::saveListFolder, MainEntry::noteBankDialogFolder})
        m_settings.setValue(dialog, NoteOperations::dialogStartFolder(m_settings.text(dialog), QStringLiteral("win::desktop")));

    m_startState = StartState::Started;
    Q_EMIT started();
    // The warm-up is over: toggles that came in meanwhile run now.
    m_commands.setReady();
    if (!m_pendingNotice.isEmpty())
        m_status.showNotice(std::exchange(m_pendingNotice, QString()));

    // Counted down from the first activation, so it is never offered twice.
    m_ticker.setFirstTimeCountdown(3);
    m_ticker.start();
}

bool MainController::mayClose()
{
    // The guard speaks even on the way out: a recording being saved and
    // encoded is never cut short, however the close was asked for.
    if (m_quitGuard && !m_quitGuard())
        return false;
    if (m_isClosing)
        return true;
    if (m_settings.flag(MainEntry::askOnQuit))
        return m_prompter.askYesNo(messageText(QStringLiteral("confirm.quit")));
    return true;
}

void MainController::close()
{
    // A close that arrives while the exit actions run (they may process
    // events) finds them done or under way.
    if (m_closeRan)
        return;
    m_closeRan = true;
    m_isClosing = true;
    Q_EMIT aboutToClose();
    // On the way out the Trash is emptied without a question or a pause.
    if (m_created && hasStarted() && m_settings.flag(MainEntry::emptyTrashOnExit))
        operations().emptyTrash();
    m_watcher.stop();
    m_status.setStatusText(QStringLiteral("Closing application ..."));
    m_ticker.stop();
    if (m_created)
        writeSettings();
}

void MainController::shutDown()
{
    if (m_created && !m_written)
        writeSettings();
}

bool MainController::writeSettings()
{
    Q_EMIT collectWindowState();
    QString error;
    bool ok = m_settings.write(&error);
    QString importError;
    if (!m_importSettings.write(&importError) && ok) {
        ok = false;
        error = importError;
    }
    if (ok && m_isClosing)
        m_written = true;
    // A settings file that cannot be written never keeps the program from going on or ending.
    if (!ok)
        m_status.showNotice(QStringLiteral("Settings not saved: ") + error);
    return ok;
}

void MainController::openNoteBank(const QString &path)
{
    if (!claimNoteBank(path))
        return;
    m_lists.openNoteBank(path);
}

void MainController::openRecentNoteBank(int index)
{
    const QString path = m_recent.slot(index).hint;
    if (!path.isEmpty())
        openNoteBank(path);
}

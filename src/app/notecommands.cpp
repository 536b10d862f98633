/*
 * Runs the menus' note commands: each reaches its helpers through the controller, and the work
 * itself is done by the note operations, the importer or the selected notes. What lies here is the
 * order of checks, questions and notices around that work. The object keeps only a reference, so
 * the controller must outlive it.
 */
#include "app/notecommands.h"
#include "app/mainsettings.h"

#include "general/desktopshell.h"
#include "general/messagetext.h"
#include "general/prompter.h"
#include "general/statusline.h"
#include "notebank/importer.h"
#include "app/maincontroller.h"

NoteCommands::NoteCommands(MainController &controller)
    : m_controller(controller)
{
}

void NoteCommands::emptyTrash()
{
    NoteOperations &ops = m_controller.operations();
    // On closing, the trash is emptied without a count, a question or a notice.
    if (m_controller.isClosing()) {
        ops.emptyTrash();
        return;
    }
    // No value means the trash could not be read, which differs from an empty list. The two get
    // separate messages, and neither goes on to erase.
    const std::optional<QStringList> trashed = m_controller.bank().trashedNoteFiles();
    if (!trashed) {
        m_controller.prompter().showError(QStringLiteral("The note details file or the note bank folder could not be "
                                                         "read:|%1|Nothing was erased.")
                                              .arg(m_controller.bank().detailsFilePath()));
        return;
    }
    const qsizetype count = trashed->size();
    if (count == 0) {
        m_controller.prompter().showError(QStringLiteral("There seem to be no trashed notes right now."));
        return;
    }
    if (m_controller.prompter().askYesNo(messageText(QStringLiteral("confirm.empty.trash"), {QString::number(count)})))
        ops.emptyTrash();
}

int NoteCommands::importAndRefresh()
{
    const BankLists &lists = m_controller.lists();
    // Taken before the import, since lists is a reference and shows the new counts afterwards. The
    // notice tells the growth of Unfiled, not the import result: from 12 to 15 it says 3, even if
    // 5 came in and 5 is returned.
    const int before = lists.folderCount(unfiledFolder);
    const int imported = Importer(m_controller.bank(), m_controller.prompter()).importFromAllFolders(m_controller.importFolderRows());
    if (imported == 0)
        return 0;
    // The importer has put the new notes into the tables and the lists; the
    // status line still tells of the refresh, as it always has.
    m_controller.statusLine().setStatusText(MainController::loadingText());
    m_controller.statusLine().clearStatusText();
    if (m_controller.settings().flag(MainEntry::notifyOnImport)) {
        // Paints the cleared status line before the notice opens, so that the loading text does
        // not linger behind it.
        m_controller.statusLine().repaintNow();
        const int grown = lists.folderCount(unfiledFolder) - before;
        if (grown > 0)
            m_controller.prompter().showInfo(QString::number(grown)
                                             + QStringLiteral(" note(s) imported|(You can find them in Unfiled)"));
    }
    return imported;
}

void NoteCommands::importAlwaysToggled()
{
    JsonPropStorage &settings = m_controller.settings();
    // Reads the setting as it stands after the toggle. Switching the import off asks nothing, nor
    // does switching it on with notices already off.
    if (!settings.flag(MainEntry::importAlways) || !settings.flag(MainEntry::notifyOnImport))
        return;
    // Yes keeps the notices; no switches them off for every import, as importAndRefresh() reads
    // the same flag.
    if (m_controller.prompter().askYesNo(messageText(QStringLiteral("confirm.notify.5sec"))))
        return;
    settings.setValue(MainEntry::notifyOnImport, false);
    m_controller.prompter().showInfo(messageText(QStringLiteral("notifications.off")));
}

void NoteCommands::retitleSelectedNotes()
{
    m_controller.selectedNotes().retitleSelectedNotes();
}

void NoteCommands::trashSelectedNotes()
{
    m_controller.selectedNotes().trashSelectedNotes();
}

void NoteCommands::exportSelectedNotes(const QString &targetFolder)
{
    // An empty name means that no folder was chosen, so nothing is exported or opened.
    if (targetFolder.isEmpty())
        return;
    m_controller.operations().exportNotes(targetFolder, m_controller.lists().selectedNotePaths());
    m_controller.desktopShell().shellExplore(targetFolder);
}

void NoteCommands::saveList(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    const BankLists &lists = m_controller.lists();
    SelectedNotes &ops = m_controller.selectedNotes();
    // Only a multiple selection narrows what is saved; otherwise the whole list is written.
    if (lists.hasMultiSelection())
        ops.saveSelectedRows(fileName, lists.selectedNotePaths());
    else
        ops.saveWholeList(fileName);
}

/*
 * Enables the import folders item of the Settings menu and runs its dialog. The constructor
 * connects the item; a trigger then opens a modal window over the one long-lived list, and the
 * settings are written once that window has closed.
 */
#include "shell/importfoldersbinding.h"

#include "app/actionnames.h"
#include "app/importfolderlist.h"
#include "general/statusline.h"
#include "shell/importfolderswindow.h"
#include "shell/mainactions.h"
#include "shell/mainwindow.h"

#include <QAction>
#include <QTimer>

ImportFoldersBinding::ImportFoldersBinding(MainWindow &window)
    : QObject(&window)
    , m_window(window)
    , m_list(new ImportFolderList(window.controller().importSettings(), this))
{
    QAction *item = window.actions()[MainMenu::importFolders];
    item->setEnabled(true);
    connect(item, &QAction::triggered, this, &ImportFoldersBinding::editImportList);
}

void ImportFoldersBinding::editImportList()
{
    MainController &c = m_window.controller();
    ImportFoldersWindow form(*m_list, c.importSettings(), m_window.prompter(),
                             [&c] { return c.bank().noteBankPath(); }, &m_window);
    // exec() blocks until the window closes, so the signal is queued beforehand and goes out from
    // the dialog's own event loop.
    QTimer::singleShot(0, &form, [this, &form] { Q_EMIT windowShown(&form); });
    form.exec();
    // A run that ends abnormally keeps the list all the same.
    QString error;
    if (!c.importSettings().write(&error))
        c.statusLine().showNotice(QStringLiteral("Settings not saved: ") + error);
}

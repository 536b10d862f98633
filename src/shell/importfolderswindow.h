#pragma once
// "Folders to import from": the list of import folders with its deep flags,
// the warning panel that stays away once dismissed, and the buttons to add
// and remove folders. Insert adds, Esc closes. The list itself is an
// ImportFolderList, which stores every change at once.

#include <QDialog>
#include <QSize>
#include <functional>

class ImportFolderList;
class JsonPropStorage;
class Prompter;
class QCheckBox;
class QTableView;

class ImportFoldersWindow : public QDialog
{
    Q_OBJECT
public:
    static constexpr QSize designedSize{563, 485};

    // settings: the window's stored entries (warning, placement, dialog start folder).
    ImportFoldersWindow(ImportFolderList &list, JsonPropStorage &settings, Prompter &prompter,
                        std::function<QString()> bankPath, QWidget *parent = nullptr);

    // Asks for a folder, starting in the given one; "" when cancelled.
    using FolderChooser = std::function<QString(QWidget *parent, const QString &start)>;
    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    // addFolder: asks for a folder and lists it with "  no" (a
    // folder that is or touches the note bank is refused with a notice).
    void addFolder();
    // removeCurrentRow: the current row goes, no question asked.
    void removeCurrentRow();
    // cellClicked on a cell: the "   Deep" column toggles the flag.
    void cellClicked(int row, int column);
    // dismissChange: a ticked box hides the warning for good.
    void dismissChange(bool checked);

    QTableView *grid() const { return m_grid; }
    QWidget *warningPanel() const { return m_explainWtf; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void done(int result) override;

private:
    void build();
    QWidget *buildWarning();
    void fitColumns();

    ImportFolderList &m_list;
    JsonPropStorage &m_settings;
    Prompter &m_prompter;
    std::function<QString()> m_bankPath;
    FolderChooser m_chooseFolder;
    QWidget *m_explainWtf = nullptr;
    QCheckBox *m_dismiss = nullptr;
    QTableView *m_grid = nullptr;
};

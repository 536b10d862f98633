#pragma once
// The search box `searchNotes` over the right part of the note grid's title
// row: hidden until used; the list follows the text as it is typed; Enter
// rebuilds the list with it (and closes an empty box), Esc closes the box
// keeping the filter, the clear button drops the filter.

#include <QLineEdit>

#include <optional>

class BankLists;

class NoteSearchBox : public QLineEdit
{
    Q_OBJECT
public:
    // Lies over grid, which it follows in size.
    NoteSearchBox(BankLists &lists, QWidget *grid);

    // openSearch: show the box and give it the focus.
    void openSearch();
    // A character typed on the note grid (NoteListKeyPress) with quick search on.
    void quickSearch(QChar typed);
    // The characters that start a quick search: Backspace and "0" to "z".
    static bool startsQuickSearch(QChar typed);
    // The search text after a quick-search character.
    static QString quickSearchText(const QString &current, QChar typed);

Q_SIGNALS:
    // The note grid takes the focus back.
    void focusNoteGrid();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    BankLists &m_lists;
    QWidget *m_grid;
};

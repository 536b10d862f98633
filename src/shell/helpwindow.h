#pragma once
// The help window `helpForm`: "Murmelbox in a nutshell", "Key controls" and
// "Under the hood". The key table is built from its one source text; the
// prose comes from the help files shipped with the program and is re-flowed.
// Esc closes, Left and Right turn the pages (round the ends).

#include <QDialog>

class KeyValueModel;
class QLabel;
class QScrollArea;
class QTabWidget;
class QTableView;

class HelpWindow : public QDialog
{
    Q_OBJECT
public:
    enum class Page { Nutshell = 0, KeyControls = 1, UnderTheHood = 2 };

    // programFolder: where the help texts and pictures are looked for first.
    explicit HelpWindow(const QString &programFolder, QWidget *parent = nullptr);

    // helpStartPage: the page shown when the window is next shown.
    void setStartPage(Page page) { m_startPage = page; }
    Page startPage() const { return m_startPage; }
    Page currentPage() const;
    // Turns to the start page (as each showing does).
    void applyStartPage();
    // Sets the start page and shows the window modally.
    int showPage(Page page);

    QTableView *keyTable() const { return m_keyTable; }
    KeyValueModel *keyModel() const { return m_keyModel; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildNutshell(const QString &programFolder);
    QWidget *buildKeyControls();
    QWidget *buildUnderTheHood(const QString &programFolder);
    QLabel *heading(const QString &text, QWidget *parent);
    QLabel *prose(const QString &name, const QString &file, QWidget *parent);
    void buildKeyTable();
    void tabsChange(int index);

    QTabWidget *m_tabs = nullptr;
    QTableView *m_keyTable = nullptr;
    KeyValueModel *m_keyModel = nullptr;
    QScrollArea *m_hoodBox = nullptr;
    Page m_startPage = Page::Nutshell;
};

// Re-flows a prose label: a caption without a line feed names the file that
// holds the text (empty when it cannot be read).
void reflowLabel(QLabel *label);

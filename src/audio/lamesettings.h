#pragma once
// The encoder parameters as the encoder settings window keeps them: its
// stored entries as plain values (cbEasy.Checked, coQuality.ItemIndex, ...),
// and the composition of the encoder's command line from them. The window
// binds its controls to an instance; the recorder asks it for the line.

#include <QString>
#include <QStringList>

class LameSettings
{
public:
    LameSettings();

    // The items of the two lists as the window shows them: the name, 200
    // spaces, a tab and the option (see reformatListItem).
    static QStringList qualityItems();
    static QStringList resampleItems();
    // The lines of geekText before the user has changed them.
    static QStringList defaultGeekLines();

    // An item "name<tabs>option": tabs become four spaces, the text is cut at
    // the first run of three spaces into name and option (both trimmed), and
    // joined again as name + 200 spaces + tab + option. An item without three
    // spaces in a row is all name.
    static QString reformatListItem(const QString &item);
    // The text after an item's first tab, trimmed; empty without a tab.
    static QString listItemOption(const QString &item);
    // Trims spaces, tabs, CR and LF at both ends (and nothing else).
    static QString trimLameText(const QString &text);

    // ---- stored entries ----
    bool easy() const { return m_easy; }
    void setEasy(bool on) { m_easy = on; }
    bool geek() const { return m_geek; }
    void setGeek(bool on) { m_geek = on; }
    bool mono() const { return m_mono; }
    void setMono(bool on) { m_mono = on; }
    bool slower() const { return m_slower; }
    void setSlower(bool on) { m_slower = on; }
    // -1 means nothing selected; other values outside the list read the same.
    int qualityIndex() const { return m_quality; }
    void setQualityIndex(int index) { m_quality = index; }
    int resampleIndex() const { return m_resample; }
    void setResampleIndex(int index) { m_resample = index; }
    QStringList geekLines() const { return m_geekLines; }
    void setGeekLines(const QStringList &lines) { m_geekLines = lines; }
    QString preview() const { return m_preview; }
    void setPreview(const QString &caption) { m_preview = caption; }

    // Composes the parameter line from the entries into the preview caption.
    void rethinkLameLine();
    // rethinkLameLine, then the preview caption.
    QString encoderLine();
    // encoderLine split at single spaces; consecutive spaces give empty items.
    QStringList buildLameParameters();

private:
    bool m_easy = true;
    bool m_geek = false;
    bool m_mono = true;
    bool m_slower = false;
    int m_quality = 3;
    int m_resample = 4;
    QStringList m_geekLines;
    QString m_preview;
};

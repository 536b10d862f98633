#pragma once
// The list of folders the importer takes outside recordings from, as the
// import folders window shows it: rows of "  <folder>" and "  yes"/"  no"
// (whether sub-folders are searched too). Every change goes straight into
// the window's stored entry importFolders.Strings, which the importer reads.

#include "lists/keyvaluemodel.h"

#include <QObject>

class JsonPropStorage;

class ImportFolderList : public QObject
{
    Q_OBJECT
public:
    explicit ImportFolderList(JsonPropStorage &settings, QObject *parent = nullptr);

    // The grid's rows; the view shows it, nothing else changes it.
    KeyValueModel &model() { return m_model; }
    int count() const { return m_model.rowCount(); }
    QString folderAt(int row) const;
    bool isDeep(int row) const;
    // The folder was listed but is gone (or is no folder any more).
    bool isMissing(int row) const;

    // Rebuilds the rows from the stored entry. Blank rows are dropped, a row
    // lacking "=" lists its text as a folder that is not searched deep, and a
    // folder listed twice keeps its first row.
    void reload();

    enum class AddResult { Listed, Relisted, IsTheBank, InsideTheBank, HoldsTheBank, Empty };
    // Lists the folder with "  no", or sets an already listed one (in any
    // letter case) back to "  no". The note bank, a folder inside it and a
    // folder holding it are refused: importing from them would rename the
    // bank's own notes.
    AddResult addFolder(const QString &folder, const QString &bankPath);
    // The notice for a refused folder; empty for the others.
    static QString refusalText(AddResult result, const QString &folder);

    // "  yes" <-> "  no"; any other value becomes "  yes".
    void toggleDeep(int row);
    // No question asked; a row outside the list changes nothing.
    void removeRow(int row);

    // The stored form: key + "=" + value per row.
    QStringList rows() const { return m_model.rowTexts(); }

Q_SIGNALS:
    void changed();

private:
    int rowOfFolder(const QString &key) const;
    void store();
    void setRows(const QList<std::pair<QString, QString>> &rows);
    QList<std::pair<QString, QString>> pairs() const;

    JsonPropStorage &m_settings;
    KeyValueModel m_model;
};

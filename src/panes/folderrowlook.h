#pragma once
// How one cell of the folder grid is drawn: system folders on light grey
// without their brackets, hidden folders grey and, when so set, struck
// through.

#include <QColor>
#include <QString>
#include <optional>

struct FolderCellLook
{
    QString text;
    std::optional<QColor> background; // unset: the grid's own
    std::optional<QColor> textColour; // unset: the grid's own
    bool strikeOut = false;
};

inline const QColor folderGridBackground{0xF9, 0xF9, 0xF9};
inline const QColor systemFolderBackground{0xDD, 0xDD, 0xDD};
inline const QColor hiddenFolderText{0x99, 0x99, 0x99};

// key and value are the row's texts; column 0 is the name, 1 the count.
FolderCellLook folderCellLook(const QString &key, const QString &value, int column, bool hidden, bool strikeThru,
                              bool highlighted);

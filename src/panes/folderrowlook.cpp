/*
 * Works out the text, colours and strike-out of one folder cell; a key ending in "]" is a system
 * folder and returns early, so being hidden never greys its text.
 */
#include "panes/folderrowlook.h"

#include "general/text.h"

FolderCellLook folderCellLook(const QString &key, const QString &value, int column, bool hidden, bool strikeThru,
                              bool highlighted)
{
    FolderCellLook look;
    look.text = column == 0 ? key : value;
    const bool system = key.endsWith(QLatin1Char(']'));
    if (system) {
        if (column == 0) {
            const QString trimmed = trimControl(key);
            // The first and last characters go: "[Trash]" becomes "Trash" after six spaces.
            look.text = QStringLiteral("      ") + trimControl(trimmed.mid(1, trimmed.size() - 2));
            look.strikeOut = hidden && strikeThru;
        }
        if (!highlighted)
            look.background = systemFolderBackground;
        return look;
    }
    if (hidden) {
        look.strikeOut = column == 0 && strikeThru;
        if (!highlighted)
            look.textColour = hiddenFolderText;
    }
    return look;
}

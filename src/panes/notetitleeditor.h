#pragma once
// The in-place editor over a new note's title cell: the folder rename's
// editor (Enter takes the text, Esc or leaving it cancels) under its own name.

#include "panes/folderrenameeditor.h"

class NoteTitleEditor : public FolderRenameEditor
{
    Q_OBJECT
public:
    explicit NoteTitleEditor(QWidget *parent)
        : FolderRenameEditor(parent)
    {
        setObjectName(QStringLiteral("noteTitleEditor"));
        setAccessibleName(QStringLiteral("Title of the new note"));
    }
};

#pragma once
// A drop-down list that screen readers know by its name, with the shown
// part of its item as its value (on this platform a plain list is named by
// its current item). Items may hide more than they show: the part after a
// TAB, padded out of sight, stays in the item and is never read out.

#include <QComboBox>

class OptionList : public QComboBox
{
    Q_OBJECT
public:
    explicit OptionList(QWidget *parent = nullptr);
    void addOptionItems(const QStringList &items);
    // The current item as it shows: before its TAB, trimmed.
    QString shownText() const;
};

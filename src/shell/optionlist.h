#pragma once
// A drop-down list whose items hide more than they show: each item's text
// keeps the part after its TAB (padded out of sight), and screen readers
// are told only the shown part, as the list itself and as its items.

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

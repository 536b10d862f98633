/*
 * Adds each item in full, then sets its shown part as accessible text of the row just appended,
 * count() - 1.
 */
#include "shell/optionlist.h"

#include "general/text.h"

OptionList::OptionList(QWidget *parent)
    : QComboBox(parent)
{
}

void OptionList::addOptionItems(const QStringList &items)
{
    for (const QString &item : items) {
        addItem(item);
        setItemData(count() - 1, shownBeforeTab(item), Qt::AccessibleTextRole);
    }
}

QString OptionList::shownText() const
{
    return shownBeforeTab(currentText());
}

#pragma once
// Access keys for menu items whose captions name none: the first letter of
// the caption that no other item of the same menu uses, so that every item
// can be chosen from the keyboard once its menu is open. Captions that name
// their own key keep it; "&&" stays a plain "&".

#include <QSet>
#include <QString>

class QMenu;

// The caption with an access key before its first letter or digit not in
// used, which then holds it; the caption as it is when it has one or no
// letter is free.
QString withAccessKey(const QString &caption, QSet<QChar> &used);
// Every item of menu and of its submenus.
void giveAccessKeys(QMenu *menu);

/*
 * Answers accessibility queries for the program's own widgets. Qt calls the installed factory with
 * a class name and an object, and accessibleView returns the matching interface or null. The
 * slider, meter and option list classes store nothing themselves: they read the widget at each
 * query, so an answer always fits its present state. What they do not answer goes on to
 * QAccessibleWidget.
 */
#include "shell/accessibleviews.h"

#include "general/spokentime.h"
#include "panes/gridaccess.h"
#include "panes/panegrid.h"
#include "shell/announcer.h"
#include "shell/levelmeter.h"
#include "shell/optionlist.h"
#include "shell/positionslider.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>

namespace {
// The slider keeps milliseconds; a person hears seconds and minutes.
class PositionSliderAccess : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit PositionSliderAccess(PositionSlider *slider)
        : QAccessibleWidget(slider, QAccessible::Slider)
    {
    }

    // The cast holds because the constructor takes nothing but a PositionSlider.
    PositionSlider *slider() const { return static_cast<PositionSlider *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Qt finds the value methods only through this call. The cast is needed because the class
        // has two bases, and the pointer handed back as void must point at the value part.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        // The time also stands in for the description, but only while none has been set on the
        // slider. A disabled slider has no position to tell.
        if (t == QAccessible::Value || (t == QAccessible::Description && slider()->accessibleDescription().isEmpty()))
            return slider()->isEnabled() ? spokenPosition(slider()->value(), slider()->maximum())
                                         : QStringLiteral("No note playing");
        return QAccessibleWidget::text(t);
    }

    // Integer division drops the rest: 61500 ms is told as 61. Value, maximum and step are all in
    // seconds and must stay in the same unit.
    QVariant currentValue() const override { return slider()->value() / 1000; }
    void setCurrentValue(const QVariant &) override {} // the player owns the position
    QVariant maximumValue() const override { return slider()->maximum() / 1000; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
};

class LevelMeterAccess : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit LevelMeterAccess(LevelMeter *meter)
        : QAccessibleWidget(meter, QAccessible::ProgressBar)
    {
    }

    LevelMeter *meter() const { return static_cast<LevelMeter *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return QStringLiteral("%1 percent").arg(meter()->percent());
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return meter()->percent(); }
    // The meter only displays, so a request to set it is dropped; the interface still demands the
    // method.
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
};

// On this platform a list's name is its current text; an option list is
// named by its label and its value is the shown part of its item. Its popup
// list stays its one child, as with any drop-down list.
class OptionListAccess : public QAccessibleWidget
{
public:
    explicit OptionListAccess(OptionList *list)
        : QAccessibleWidget(list, QAccessible::ComboBox)
    {
    }

    OptionList *list() const { return static_cast<OptionList *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return list()->shownText();
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return 1; }
    // Must agree with childCount and indexOfChild: index 0 is the popup's view, any other index
    // gives null.
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Compares the widgets behind the interfaces, not the interface pointers. Null or a
        // foreign child gives -1.
        return child && child->object() == list()->view() ? 0 : -1;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        // Read from the popup at each query, so there is no flag here to keep in step when it
        // opens or closes.
        s.expanded = list()->view()->isVisible();
        return s;
    }

    QStringList actionNames() const override
    {
        // Puts opening the popup ahead of the inherited actions. A name added here needs its own
        // branch in doAction, which passes unknown names to the base class.
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &actionName) override
    {
        if (actionName == showMenuAction())
            list()->showPopup();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

// Qt asks with the object's own class name first and then with those of its base classes, so a
// subclass is matched by its parent's name too. Each name must be the one the meta-object reports,
// and the cast beside it must fit that name.
QAccessibleInterface *accessibleView(const QString &className, QObject *object)
{
    if (className == QLatin1String("PositionSlider"))
        return new PositionSliderAccess(static_cast<PositionSlider *>(object));
    if (className == QLatin1String("LevelMeter"))
        return new LevelMeterAccess(static_cast<LevelMeter *>(object));
    if (className == QLatin1String("OptionList"))
        return new OptionListAccess(static_cast<OptionList *>(object));
    // PaneGrid is abstract, so the object is always of a derived class and gets here by the base
    // class name.
    if (className == QLatin1String("PaneGrid"))
        return makeGridAccess(static_cast<PaneGrid *>(object));
    // The role is all that differs from a plain widget; the message is read from the accessible
    // name that announce sets.
    if (className == QLatin1String("Announcer"))
        return new QAccessibleWidget(static_cast<Announcer *>(object), QAccessible::Notification);
    // Null leaves the object to Qt's other factories.
    return nullptr;
}
} // namespace

void installAccessibleViews()
{
    // A repeated call returns early and does not register the factory again.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(accessibleView);
}

#include "shell/accessibleviews.h"

#include "general/spokentime.h"
#include "shell/announcer.h"
#include "shell/levelmeter.h"
#include "shell/positionslider.h"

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

    PositionSlider *slider() const { return static_cast<PositionSlider *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value || (t == QAccessible::Description && slider()->accessibleDescription().isEmpty()))
            return slider()->isEnabled() ? spokenPosition(slider()->value(), slider()->maximum())
                                         : QStringLiteral("No note playing");
        return QAccessibleWidget::text(t);
    }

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
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
};

QAccessibleInterface *accessibleView(const QString &className, QObject *object)
{
    if (className == QLatin1String("PositionSlider"))
        return new PositionSliderAccess(static_cast<PositionSlider *>(object));
    if (className == QLatin1String("LevelMeter"))
        return new LevelMeterAccess(static_cast<LevelMeter *>(object));
    if (className == QLatin1String("Announcer"))
        return new QAccessibleWidget(static_cast<Announcer *>(object), QAccessible::Notification);
    return nullptr;
}
} // namespace

void installAccessibleViews()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(accessibleView);
}

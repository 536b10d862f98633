#pragma once
// Settings > "Recording &input": the inputs the sound server offers, the one
// in use checked; a choice is stored and used by the next recording.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QMenu;
class Transport;

struct InputChoice
{
    QByteArray id; // empty: the sound server's default source
    QString caption;
    bool checked = false;
};

// The server default first, then every input; the one whose id is current
// is checked (the default when current names none of them).
QList<InputChoice> inputChoices(const QList<QPair<QByteArray, QString>> &inputs, const QByteArray &current);

class InputMenu : public QObject
{
    Q_OBJECT
public:
    InputMenu(QMenu *menu, Transport &transport);
    // Rebuilds the items from the inputs present now.
    void refresh();

private:
    QMenu *m_menu;
    Transport &m_transport;
};

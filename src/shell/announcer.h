#pragma once
// Tells a screen reader of a change the user must know about (the recording
// state, a note saved, an error in the status line) though the focus stays
// where it is: a tiny notification that shows again with each message, as
// screen readers read out a notification that appears.

#include <QWidget>

class QTimer;

class Announcer : public QWidget
{
    Q_OBJECT
public:
    explicit Announcer(QWidget *parent);
    // Says text (trimmed) unless it was said last; an empty text says
    // nothing, and after it the same message is said again.
    void announce(const QString &text);
    QString lastMessage() const { return m_last; }

private:
    QString m_last;
    QTimer *m_shown;
};

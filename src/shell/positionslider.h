#pragma once
// The position slider under the note list: mouse and seek keys go to the player.

#include <QSlider>

class Player;

class PositionSlider : public QSlider
{
    Q_OBJECT
public:
    explicit PositionSlider(QWidget *parent = nullptr);
    void setPlayer(Player *player) { m_player = player; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Player *m_player = nullptr;
};

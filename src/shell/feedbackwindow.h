#pragma once
// The feedback window `feedbackForm`: a rating from -8 to 8, the user's
// thoughts and name, sent to the maker's host. While it sends, the window
// says so and stays painted; a failed send keeps it open with its texts.
// The texts and rating stay between openings.

#include <QDialog>
#include <functional>

class FeedbackSender;
class Prompter;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;

class FeedbackWindow : public QDialog
{
    Q_OBJECT
public:
    // host: asked at each send (empty: this build has no web address).
    FeedbackWindow(const QString &programFolder, Prompter &prompter, std::function<QString()> host,
                   QWidget *parent = nullptr);

    FeedbackSender &sender() { return *m_sender; }
    bool isSending() const;

    QSlider *overallExperience() const { return m_overall; }
    QPlainTextEdit *thoughts() const { return m_thoughts; }
    QLineEdit *senderName() const { return m_senderName; }
    QPushButton *submitButton() const { return m_submit; }
    QLabel *sendingNote() const { return m_sending; }

    void submit();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildRating(const QString &programFolder);
    QWidget *buildTexts();
    void setSending(bool on);
    void sent(bool delivered, const QString &error);

    Prompter &m_prompter;
    std::function<QString()> m_host;
    FeedbackSender *m_sender;
    QSlider *m_overall = nullptr;
    QPlainTextEdit *m_thoughts = nullptr;
    QLineEdit *m_senderName = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_submit = nullptr;
    QLabel *m_sending = nullptr;
    QWidget *m_content = nullptr;
};

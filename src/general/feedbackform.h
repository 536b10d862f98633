#pragma once
// The feedback form as the feedback endpoint reads it: three fields, the
// texts escaped with "!" codes, every field percent-encoded byte by byte.

#include <QByteArray>
#include <QString>

// "!" "\" "/" ":" "*" "?" '"' "<" ">" "|" CR LF TAB become "!0" ... "!9",
// "!r", "!n", "!t"; everything else stays.
QString escapeFeedbackText(const QString &text);
// Bytes up to 32, above 126, and the 23 characters " # % & + / : ; < = > ?
// @ [ \ ] ^ _ ` { | } ~ become "%" and two upper-case hex digits.
QByteArray percentEncodeFormText(const QByteArray &bytes);
// "name=...&overall=...&thoughts=..." with the texts escaped and encoded
// (UTF-8). thoughts' lines are joined by CR LF.
QByteArray feedbackFormBody(const QString &name, int overall, const QString &thoughts);

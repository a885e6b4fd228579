/*
 * Finds the log rows a form's key belongs to. The constructor stores the examiner and applicant as
 * a row stores them (CR LF line breaks, cut to the key widths) and reads the date once. After
 * that, matches and lockName work only from those stored texts and that date.
 */
#include "core/activity/log_key.h"

#include "core/platform/dates.h"
#include "core/platform/texts.h"

namespace formdesk {

namespace {

// A text that a save stores as one blank, or does not store at all.
bool isBlank(const QString& text)
{
    // Blank means the text does not sort after one blank: empty, or a single blank.
    return !sortsAfterOneBlank(text);
}

bool sameStoredText(const QString& keyText, const QVariant& stored)
{
    const QString storedText = withCrLfLineBreaks(stored.toString()); // Null reads as ""
    if (isBlank(keyText))
        return isBlank(storedText);
    return keyText.compare(storedText, Qt::CaseInsensitive) == 0;
}

} // namespace

KeyMatch::KeyMatch(const LogKey& key, const QDate& today)
    : examiner_(firstCharsOfLines(withCrLfLineBreaks(key.examiner), kExaminerWidth)),
      applicant_(firstCharsOfLines(withCrLfLineBreaks(key.applicant), kApplicantWidth)),
      date_(readDate(key.examDate, today))
{
}

bool KeyMatch::matches(const QVariant& examiner, const QVariant& applicant) const
{
    return date_ && sameStoredText(examiner_, examiner) && sameStoredText(applicant_, applicant);
}

QString KeyMatch::lockName() const
{
    // A blank examiner or applicant drops out of the lock name. An empty key and a one-blank key
    // match the same rows, so they take the same lock.
    const auto part = [](const QString& text) { return isBlank(text) ? QString() : text; };
    return QStringLiteral("activity\n%1\n%2\n%3")
        .arg(date_ ? date_->toString(Qt::ISODate) : QString(), part(examiner_), part(applicant_));
}

} // namespace formdesk

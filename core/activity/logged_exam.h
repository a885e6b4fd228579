#pragma once

#include <QVariant>

namespace formdesk {

// One test as the activity log holds it, column by column. A Null column is
// an invalid QVariant; the dates are QDate, the hours numbers.
struct LoggedExam {
    QVariant examiner;
    QVariant designation;
    QVariant applicant;      // AppName
    QVariant aircraftType;   // AirType
    QVariant aircraftNumber; // AirNumber
    QVariant examination;    // ExamKind
    QVariant examDate;
    QVariant result; // "Y" passed
    QVariant oralHours;
    QVariant simulatorHours;
    QVariant flightHours;
    QVariant forwarded;
};

} // namespace formdesk

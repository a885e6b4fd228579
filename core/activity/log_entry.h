#pragma once

#include <QString>

namespace formdesk {

// The widths of the key columns: a stored key holds the first n characters
// of the box text.
inline constexpr int kExaminerWidth = 50;
inline constexpr int kApplicantWidth = 45;

// A form's row in the activity log is found by these box texts, as they
// stand in the form.
struct LogKey {
    QString examiner;
    QString examDate;
    QString applicant;
};

// The texts of the application-details panel, box by box.
struct DetailsTexts {
    QString aircraftType;   // Text3(0)
    QString aircraftNumber; // Text3(2), "N Number"
    QString examination;    // Text3(3)
    QString examDate;       // Text3(4)
    QString oralHours;      // Text3(5)
    QString simulatorHours; // Text3(6)
    QString flightHours;    // Text3(7)
    QString forwarded;      // Text3(8)
};

// Everything a save writes into the form's row.
struct LogEntry {
    LogKey key;
    QString designation;
    DetailsTexts details;
};

// A panel box, by its index in Text3, and the text it is given.
struct PanelText {
    int box = 0;
    QString text;
    bool operator==(const PanelText&) const = default;
};

} // namespace formdesk
